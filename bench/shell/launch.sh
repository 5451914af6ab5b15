# shellcheck shell=bash
# Launching the desktop application for the start-up benchmarks; sourced by cold_start.sh and
# footprint.sh. Each run starts tolvane-api-probe (the application with the smoke test's driver
# attached, built with the tests) on a private X server, with a fresh HOME (no WebKit cache, no
# data directory), in a session of its own so that the web engine's helper processes are found
# and end with it. Each run also has a session bus of its own, started before the run's clock
# and ended with the run, as a desktop has one: it is neither timed nor counted with the
# application's processes.
#
# The probe's page script reports the interface document's first contentful paint (Paint Timing)
# as performance.timeOrigin + startTime, a wall-clock time. That is the engine's own record of
# the first frame holding content of the document, and index.html's body is only the empty root,
# so the first content is the interface's first render. The load-changed signal is not used:
# WEBKIT_LOAD_FINISHED fires when the document and its scripts have loaded, which says nothing
# about anything being painted, and WebKitGTK 4.1 has no signal for the first layout. Since the
# time is taken in the page, the delay of reporting it back is not counted.
#
# After sourcing: launch_start_x PROBE, then per run launch_run N, launch_paint_ms, launch_stop.
# An EXIT trap stops whatever is still running.

launch_probe=
launch_work=
launch_xvfb=
launch_display=
launch_pid=
launch_start_ns=
launch_in=
launch_out=
launch_bus=

launch_cleanup() {
  launch_stop
  if [ -n "$launch_xvfb" ]; then kill "$launch_xvfb" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  if [ -n "$launch_work" ]; then rm -rf "$launch_work"; fi
}

# Starts the X server (on the first free display) that every run uses.
launch_start_x() {
  launch_probe=$1
  [ -x "$launch_probe" ] || { echo "$0: $launch_probe is not built" >&2; exit 1; }
  launch_work=$(mktemp -d)
  trap launch_cleanup EXIT
  # The server writes its display number when it accepts connections.
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$launch_work/display" 2>/dev/null &
  launch_xvfb=$!
  for _ in $(seq 100); do
    [ -s "$launch_work/display" ] && break
    sleep 0.1
  done
  [ -s "$launch_work/display" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
  launch_display=":$(tr -d '\n' <"$launch_work/display")"
  # A session bus that activates nothing: no service of the machine's own joins in.
  cat >"$launch_work/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$launch_work</listen>
  <policy context="default">
    <allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/>
  </policy>
</busconfig>
CONF
}

# Starts run N's session bus. Sets launch_bus; the address is in $launch_work/bus-N.
launch_start_bus() {
  dbus-daemon --config-file="$launch_work/bus.conf" --nofork --nopidfile --print-address=3 \
    3>"$launch_work/bus-$1" 2>/dev/null &
  launch_bus=$!
  for _ in $(seq 100); do
    [ -s "$launch_work/bus-$1" ] && return 0
    sleep 0.05
  done
  echo "$0: the session bus did not start" >&2
  exit 1
}

# Starts run N of the probe. Sets launch_pid (also its session id) and launch_start_ns.
launch_run() {
  local home=$launch_work/home-$1
  mkdir -p "$home/.cache" "$home/.config" "$home/.local/share" "$launch_work/runtime-$1"
  chmod 700 "$launch_work/runtime-$1"
  mkfifo "$launch_work/input-$1" "$launch_work/output-$1"
  launch_start_bus "$1"
  local bus
  bus=$(head -n 1 "$launch_work/bus-$1")
  launch_start_ns=$(date +%s%N)
  env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    XDG_RUNTIME_DIR="$launch_work/runtime-$1" DISPLAY="$launch_display" GDK_BACKEND=x11 \
    DBUS_SESSION_BUS_ADDRESS="$bus" NO_AT_BRIDGE=1 LANG=C.UTF-8 setsid "$launch_probe" \
    <"$launch_work/input-$1" >"$launch_work/output-$1" 2>/dev/null &
  launch_pid=$!
  # The probe ends when its input does, so it cannot outlive this script.
  exec {launch_in}>"$launch_work/input-$1" {launch_out}<"$launch_work/output-$1"
}

# Milliseconds from the start of the run to the interface's first paint, on stdout; fails when
# there is no report within 15 s.
launch_paint_ms() {
  local line paint='' deadline=$((SECONDS + 15))
  while [ "$SECONDS" -lt "$deadline" ] && IFS= read -r -t 15 -u "$launch_out" line; do
    if [[ $line =~ ^@probe\ page\ \{\"paint\":([0-9.]+)\}$ ]]; then
      paint=${BASH_REMATCH[1]}
      break
    fi
  done
  [ -n "$paint" ] || { echo "$0: no first paint within 15 s" >&2; return 1; }
  awk -v paint="$paint" -v start="$launch_start_ns" 'BEGIN { printf "%.0f\n", paint - start / 1e6 }'
}

# The processes of the run: the application and every process it started.
launch_pids() {
  ps -eo pid=,sid= | awk -v sid="$launch_pid" '$2 == sid { print $1 }'
}

# Ends the run's session, then its bus.
launch_stop() {
  if [ -n "$launch_pid" ]; then
    exec {launch_in}>&- {launch_out}<&-
    kill -9 -- "-$launch_pid" 2>/dev/null || true
    wait "$launch_pid" 2>/dev/null || true
    launch_pid=
  fi
  if [ -n "$launch_bus" ]; then
    kill "$launch_bus" 2>/dev/null || true
    wait "$launch_bus" 2>/dev/null || true
    launch_bus=
  fi
}
