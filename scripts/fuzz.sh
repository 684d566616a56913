#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each, one at a time, for FUZZ_SECONDS (default
# 180), printing executions, speed, coverage and findings per target. Exits non-zero when any
# target found something (the inputs are kept under <build>/findings/).
set -euo pipefail
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-180}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVD_BUILD_FUZZ=ON -DVD_BUILD_APP=OFF -DVD_BUILD_BENCH=OFF -DVD_BUILD_TOOLS=OFF
cmake --build "$build" --target fuzz_all
shopt -s nullglob
failed=0
for f in "$build"/bin/fuzz_*; do
  if [ -x fuzz/run-target.sh ]; then
    bash fuzz/run-target.sh "$f" "$seconds" || failed=1
  else
    "$f" -max_total_time="$seconds" || failed=1
  fi
done
exit "$failed"
