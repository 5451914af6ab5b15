#!/usr/bin/env bash
# Cold start of the desktop application: the time from starting the process to the interface's
# first paint, on a private X server, over 5 runs, each with a fresh HOME (no WebKit cache, no
# data directory). Prints every run and the median; the target is 1000 ms.
#
# It runs tolvane-api-probe, the application with the smoke test's driver attached (built with
# the tests), whose page script reports the interface document's first contentful paint (Paint
# Timing) as performance.timeOrigin + startTime, a wall-clock time. That is the engine's own
# record of the first frame holding content of the document, and index.html's body is only the
# empty root, so the first content is the interface's first render. The load-changed signal is
# not used: WEBKIT_LOAD_FINISHED fires when the document and its scripts have loaded, which says
# nothing about anything being painted, and WebKitGTK 4.1 has no signal for the first layout.
# Since the time is taken in the page, the delay of reporting it back is not counted.
#
# Usage: bench/shell/cold_start.sh BUILD/tests/smoke/tolvane-api-probe
set -euo pipefail

probe=${1:?usage: $0 PATH/TO/tolvane-api-probe}
runs=5
target_ms=1000
[ -x "$probe" ] || { echo "cold_start: $probe is not built" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill -9 -- "-$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server takes the first free display and writes its number when it accepts connections.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "cold_start: Xvfb did not start" >&2; exit 1; }
display=":$(tr -d '\n' <"$work/display")"

# Milliseconds from start to first paint of one run, on stdout.
one_run() {
  local home=$work/home-$1
  mkdir -p "$home/.cache" "$home/.config" "$home/.local/share" "$work/runtime-$1"
  chmod 700 "$work/runtime-$1"
  mkfifo "$work/input-$1" "$work/output-$1"
  local start_ns input output line paint=
  start_ns=$(date +%s%N)
  # A session of its own, so the web engine's helper processes end with it.
  env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    XDG_RUNTIME_DIR="$work/runtime-$1" DISPLAY="$display" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
    LANG=C.UTF-8 setsid "$probe" <"$work/input-$1" >"$work/output-$1" 2>/dev/null &
  app_pid=$!
  # The probe ends when its input does, so it cannot outlive this script.
  exec {input}>"$work/input-$1" {output}<"$work/output-$1"
  local deadline=$((SECONDS + 15))
  while [ "$SECONDS" -lt "$deadline" ] && IFS= read -r -t 15 -u "$output" line; do
    if [[ $line =~ ^@probe\ page\ \{\"paint\":([0-9.]+)\}$ ]]; then
      paint=${BASH_REMATCH[1]}
      break
    fi
  done
  exec {input}>&- {output}<&-
  kill -9 -- "-$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  [ -n "$paint" ] || { echo "cold_start: run $1 reported no first paint within 15 s" >&2; exit 1; }
  awk -v paint="$paint" -v start="$start_ns" 'BEGIN { printf "%.0f\n", paint - start / 1e6 }'
}

times=()
for run in $(seq "$runs"); do
  ms=$(one_run "$run")
  echo "cold start run $run: $ms ms"
  times+=("$ms")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
verdict="within"
[ "$median" -le "$target_ms" ] || verdict="over"
echo "cold start median of $runs: $median ms ($verdict the target of $target_ms ms)"
