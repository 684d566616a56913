#!/usr/bin/env bash
# test-windows.sh BUILD [JOBS [CTEST_ARG...]]: runs the Windows build's tests under Wine (a subset
# with ctest's own choices, e.g. -L core). Without Wine it says so and passes, except in CI
# (CI=true), where a missing Wine is a failure.
set -euo pipefail
build=$1
jobs=${2:-2}
shift $(($# < 2 ? $# : 2))

source "$(dirname "$0")/wine-tools.sh"
if [ -z "$wine" ]; then
  echo "SKIPPED: the Windows tests need Wine (apt-get install wine64); none of them ran." >&2
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  exit 0
fi

# One Wine server for the whole stage, up before the first test and ended after the last (see
# wine_start_server): the tests never start or meet one on its way out.
wine_quiet_environment "$(cd "$build" && pwd)/wine-prefix"
unset DISPLAY WAYLAND_DISPLAY
wine_start_server
trap wine_end_server EXIT

status=0
# Each program runs whole under Wine, so ctest counts programs; GoogleTest writes a report of its
# cases per program (to a Windows path: Wine's Z: drive is the root), which names every case that
# could not run here and why.
results="$(cd "$build" && pwd)/windows-test-results"
rm -rf "$results"
mkdir -p "$results"
export GTEST_OUTPUT="xml:Z:${results//\//\\}\\"
# The window's Qt Test programs write their JUnit reports here (tests/app names the files).
qtest_results="$(cd "$build" && pwd)/qtest-results"
rm -f "$qtest_results"/*.xml
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@" || status=$?
python3 - "$results" "$qtest_results" <<'PY'
import glob, sys, xml.etree.ElementTree as tree
ran = skipped = 0
reasons = {}
for report in sorted(glob.glob(sys.argv[1] + "/*.xml") + glob.glob(sys.argv[2] + "/*.xml")):
    for case in tree.parse(report).iter("testcase"):
        ran += 1
        skip = case.find("skipped")
        if skip is not None:
            skipped += 1
            name = (case.get("classname") or "") + "." + (case.get("name") or "")
            reasons[name] = (skip.get("message") or "").split("\n")[-1].strip()
print(f"Windows test cases: {ran}, of which {skipped} skipped under Wine:")
for name, why in reasons.items():
    print(f"  {name}: {why}")
PY
exit $status
