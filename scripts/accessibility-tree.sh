#!/usr/bin/env bash
# Starts the application under a virtual X server with a session D-Bus and the accessibility bus,
# and reads its tree as a screen reader would (scripts/accessibility-tree.py).
# Usage: scripts/accessibility-tree.sh [build-dir] [--dump]
#   DISPLAY_NUMBER=:N  the virtual display to use (default: a random one)
set -euo pipefail
build=${1:-build}
app="$build/bin/varnel-dialum"
[ -x "$app" ] || { echo "no $app: build the application first" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${VD_IN_SESSION:-}" ]; then
  exec env VD_IN_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi
source "$here/desktop-session.sh"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus_pid=$!
trap 'kill $bus_pid 2>/dev/null || true; end_session' EXIT
sleep 1
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$app" >/dev/null 2>&1 &
app_pid=$!
sleep 3  # the start timer, the splash and the load
/usr/bin/python3 "$here/accessibility-tree.py" "${2:-}"
