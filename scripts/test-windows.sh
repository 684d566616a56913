#!/usr/bin/env bash
# test-windows.sh BUILD [JOBS]: runs the Windows build's tests under Wine. Without Wine it says so
# and passes, except in CI (CI=true), where a missing Wine is a failure.
set -euo pipefail
build=$1
jobs=${2:-2}

if ! command -v wine64 >/dev/null && ! command -v wine >/dev/null && [ ! -x /usr/lib/wine/wine64 ]; then
  echo "SKIPPED: the Windows tests need Wine (apt-get install wine64); none of them ran." >&2
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  exit 0
fi

status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=$?
# Wine's server lingers a few seconds after its last program; leave nothing running.
WINEPREFIX="$(cd "$build" && pwd)/wine-prefix" wineserver -k 2>/dev/null || true
exit $status
