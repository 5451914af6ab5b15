#!/usr/bin/env bash
# Runs a test program against a private session bus, never the user's own:
#   keyring      a private bus with a gnome-keyring-daemon, unlocked with a test password;
#   bare         a private bus on which nothing offers the Secret Service;
#   unstartable  a private bus that knows a Secret Service to start on demand, which exits at once;
#   dead         a bus address at which nothing listens.
# HOME and the XDG directories point into a scratch directory removed afterwards. The bus
# activates no services of the machine's own, so nothing of its desktop joins in.
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  # On the private bus: start the keyring and wait until it owns the Secret Service name.
  shift
  echo -n tolvane-test | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q 'boolean true'; then
      exec "$@"
    fi
    sleep 0.1
  done
  echo "with_secret_service: the keyring did not appear on the bus" >&2
  exit 1
fi

mode=${1:?mode: keyring, bare, unstartable or dead}
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-vault.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 143' TERM INT
export HOME="$scratch/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" \
  XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The tests refuse to run anywhere else.
export TOLVANE_PRIVATE_SECRET_SERVICE="$mode"

services=""
if [ "$mode" = unstartable ]; then
  mkdir "$scratch/services"
  printf '[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/false\n' \
    >"$scratch/services/org.freedesktop.secrets.service"
  services="<servicedir>$scratch/services</servicedir>"
fi

cat >"$scratch/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch</listen>
  <auth>EXTERNAL</auth>
  $services
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

status=0
case "$mode" in
  keyring) dbus-run-session --config-file="$scratch/bus.conf" -- "$0" --inside "$@" || status=$? ;;
  bare | unstartable) dbus-run-session --config-file="$scratch/bus.conf" -- "$@" || status=$? ;;
  dead) DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus-here" "$@" || status=$? ;;
  *) echo "with_secret_service: unknown mode $mode" >&2; status=2 ;;
esac
exit "$status"
