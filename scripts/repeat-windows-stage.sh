#!/usr/bin/env bash
# repeat-windows-stage.sh BUILD COUNT LOGS [STAGE_SCRIPT]: runs the Windows test stage
# (scripts/test-windows.sh, or the given stage script) COUNT times in a row on BUILD, at a low
# priority, and stops at the first failure. Every run's whole output is kept in LOGS (run-N.log,
# with ctest's own log of the run beside it); LOGS/times lists each run's seconds. After every run
# it checks that the stage left no Wine server of the build's prefix behind, and counts that as a
# failure too.
set -euo pipefail
build=$(cd "$1" && pwd)
count=$2
logs=$3
root=$(cd "$(dirname "$0")/.." && pwd)
stage=${4:-$root/scripts/test-windows.sh}
mkdir -p "$logs"
: >"$logs/times"

# The wineserver processes started for PREFIX, found by the prefix in their environment.
servers_of() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -f wineserver || true); do
    if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$1"; then
      echo "$pid"
    fi
  done
}

for run in $(seq "$count"); do
  log=$logs/run-$run.log
  start=$(date +%s.%N)
  status=0
  nice -n 10 bash "$stage" "$build" 2 >"$log" 2>&1 || status=$?
  end=$(date +%s.%N)
  seconds=$(echo "$end - $start" | bc)
  echo "$run $seconds $status" >>"$logs/times"
  cp "$build/Testing/Temporary/LastTest.log" "$logs/run-$run.ctest.log" 2>/dev/null || true
  left=$(servers_of "$build/wine-prefix")
  if [ -n "$left" ]; then
    echo "run $run: a Wine server of the prefix is still running (pid $left)" | tee -a "$log" >&2
    status=1
  fi
  echo "run $run: status $status, ${seconds}s" >&2
  if [ "$status" -ne 0 ]; then
    echo "stopped at run $run; its log: $log" >&2
    exit 1
  fi
done
python3 - "$logs/times" <<'PY'
import statistics, sys
times = [float(line.split()[1]) for line in open(sys.argv[1])]
print(f"{len(times)} runs without a failure: median {statistics.median(times):.1f} s, "
      f"min {min(times):.1f} s, max {max(times):.1f} s")
PY
