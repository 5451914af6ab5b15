#!/usr/bin/env bash
# Cold start of the desktop application: the time from starting the process to the interface's
# first paint, over 5 runs on a private X server, each with a fresh HOME. Prints every run and the
# median; the target is 900 ms. How the application is started and the paint is taken: launch.sh.
#
# Usage: bench/shell/cold_start.sh BUILD/tests/smoke/tolvane-api-probe
set -euo pipefail

probe=${1:?usage: $0 PATH/TO/tolvane-api-probe}
runs=5
target_ms=900
# shellcheck source=bench/shell/launch.sh
source "$(dirname "$0")/launch.sh"
launch_start_x "$probe"

times=()
for run in $(seq "$runs"); do
  launch_run "$run"
  ms=$(launch_paint_ms)
  launch_stop
  echo "cold start run $run: $ms ms"
  times+=("$ms")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
verdict="within"
[ "$median" -le "$target_ms" ] || verdict="over"
echo "cold start median of $runs: $median ms ($verdict the target of $target_ms ms)"
