#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (default 180).
set -euo pipefail
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-180}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVD_BUILD_FUZZ=ON -DVD_BUILD_APP=OFF -DVD_BUILD_BENCH=OFF
cmake --build "$build"
shopt -s nullglob
for f in "$build"/bin/fuzz_*; do
  if [ -x fuzz/run-target.sh ]; then bash fuzz/run-target.sh "$f" "$seconds"; else "$f" -max_total_time="$seconds"; fi
done
