#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARG...]: runs a Windows program under Wine, headless and quiet, in the
# Wine prefix PREFIX (made on first use). Within the Windows stage (scripts/test-windows.sh) the
# prefix and its server are already up and stay up; a test run alone starts its own server.
set -euo pipefail
prefix=$1
shift

source "$(dirname "$0")/wine-tools.sh"
if [ -z "$wine" ]; then
  echo "wine-run.sh: Wine is not installed (apt-get install wine64)" >&2
  exit 127
fi

wine_quiet_environment "$prefix"
# Headless, unless the caller made a display for the program (VD_WINE_DISPLAY=1): Wine gives a
# program a console only there.
if [ -z "${VD_WINE_DISPLAY:-}" ]; then unset DISPLAY WAYLAND_DISPLAY; fi
wine_make_prefix

# The prefix's server, started here with no output of ours: a server that the program started
# itself would hold the test's output open after the program ended (ctest then waits for it to
# close). Within the Windows stage its server is already up, and this one leaves at once.
"$wineserver" -p5 </dev/null >/dev/null 2>&1 || true

exec "$wine" "$@"
