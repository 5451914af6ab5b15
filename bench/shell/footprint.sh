#!/usr/bin/env bash
# Footprint of the desktop application: cold start to the interface's first paint, and the memory
# of the application and every process it started (the web engine's web and network processes)
# 10 s after the start, as the sum of their PSS (proportional set size: each shared page counted
# in part by each process that maps it, so the sum is what the application adds to the machine).
# 5 runs on a private X server, each with a fresh HOME; prints every run, the medians and the
# targets: first paint within 900 ms, 160 MB in all.
#
# PSS splits a page with every process mapping it, other programs' too: while other programs use
# the same web engine or GL driver (another copy of the application, a test run, another X
# server), the figure reads lower than on an idle machine, and the script says so for each run.
# The load average is printed with the times.
# How the application is started and the paint is taken: launch.sh.
#
# Usage: bench/shell/footprint.sh BUILD/tests/smoke/tolvane-api-probe
set -euo pipefail

probe=${1:?usage: $0 PATH/TO/tolvane-api-probe}
runs=5
idle_after_s=10
target_ms=900
target_mb=160
# shellcheck source=bench/shell/launch.sh
source "$(dirname "$0")/launch.sh"
launch_start_x "$probe"

# "NAME PSS_KB THREADS" for each process of the run.
measure_processes() {
  local pid name threads
  for pid in $(launch_pids); do
    name=$(cat "/proc/$pid/comm" 2>/dev/null) || continue
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || continue
    awk -v name="$name" -v threads="$threads" '/^Pss:/ { print name, $2, threads }' \
      "/proc/$pid/smaps_rollup" 2>/dev/null || true
  done
}

# Processes other than the run's and its X server's that map the web engine's library or the GL
# driver's LLVM.
sharing_processes() {
  local ours count=0 maps pid
  ours=" $(launch_pids | tr '\n' ' ') $launch_xvfb "
  for maps in /proc/[0-9]*/maps; do
    pid=${maps#/proc/}
    pid=${pid%/maps}
    [[ $ours == *" $pid "* ]] && continue
    grep -qsE 'libwebkit2gtk|libLLVM' "$maps" && count=$((count + 1))
  done
  echo "$count"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
times=()
totals=()
for run in $(seq "$runs"); do
  launch_run "$run"
  ms=$(launch_paint_ms)
  # Measured idle_after_s after the start, however long the first paint took.
  left_ns=$((launch_start_ns + idle_after_s * 1000000000 - $(date +%s%N)))
  [ "$left_ns" -le 0 ] || sleep "$(awk -v ns="$left_ns" 'BEGIN { print ns / 1e9 }')"
  processes=$(measure_processes)
  shared=$(sharing_processes)
  launch_stop
  total_kb=$(awk '{ sum += $2 } END { print sum }' <<<"$processes")
  detail=$(awk '{ printf "%s%s %d MB (%d threads)", sep, $1, $2 / 1024, $3; sep = ", " }' \
    <<<"$processes")
  note=
  [ "$shared" -eq 0 ] || note=" (reads low: $shared other processes share its libraries)"
  echo "run $run: first paint $ms ms; at $idle_after_s s: $((total_kb / 1024)) MB PSS$note: $detail"
  times+=("$ms")
  totals+=("$total_kb")
done

median_ms=$(printf '%s\n' "${times[@]}" | median)
median_mb=$(($(printf '%s\n' "${totals[@]}" | median) / 1024))
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
verdict=within
[ "$median_ms" -le "$target_ms" ] || verdict=over
echo "cold start median of $runs: $median_ms ms ($verdict the target of $target_ms ms)"
verdict=within
[ "$median_mb" -le "$target_mb" ] || verdict=over
echo "PSS $idle_after_s s after start, median of $runs: $median_mb MB ($verdict the target of" \
  "$target_mb MB)"
