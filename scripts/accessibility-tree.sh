#!/usr/bin/env bash
# Starts the application under a virtual X server with a session D-Bus and the accessibility bus,
# and reads its tree as a screen reader would (scripts/accessibility-tree.py).
# Usage: scripts/accessibility-tree.sh [build-dir] [--dump]
#   DISPLAY_NUMBER=:N  the virtual display to use (default: a free one the server picks)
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
# The accessibility bus is up once the session bus hands out its address.
for _ in $(seq 100); do
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 && break
  sleep 0.1
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$app" >/dev/null 2>&1 &
app_pid=$!
# The reader waits for the window and its loaded lists itself.
/usr/bin/python3 "$here/accessibility-tree.py" "${2:-}"
