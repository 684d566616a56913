#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARG...]: runs a Windows program under Wine, headless and quiet, in the
# Wine prefix PREFIX (made on first use; parallel tests wait for each other only while it is made).
set -euo pipefail
prefix=$1
shift

wine=$(command -v wine64 || command -v wine || true)
if [ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64; fi
if [ -z "$wine" ]; then
  echo "wine-run.sh: Wine is not installed (apt-get install wine64)" >&2
  exit 127
fi

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs, no window system.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
    wineserver -w 2>/dev/null || true
  fi
) 9>"$prefix.lock"

# The prefix's server, started here with no output of ours: a server that the program started
# itself would hold the test's output open after the program ended (ctest then waits for it to
# close). A server already running for the prefix stays, and this one leaves at once.
server=$(command -v wineserver || true)
if [ -z "$server" ] && [ -x /usr/lib/wine/wineserver64 ]; then server=/usr/lib/wine/wineserver64; fi
if [ -n "$server" ]; then "$server" -p5 </dev/null >/dev/null 2>&1 || true; fi

exec "$wine" "$@"
