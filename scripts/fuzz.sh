#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each, one at a time, printing executions,
# speed, coverage and findings per target. Exits non-zero when any target found something (the
# inputs are kept under <build>/findings/).
#   scripts/fuzz.sh [build]                   the long runs of `make fuzz`: FUZZ_SECONDS (180) each
#   FUZZ_SMOKE=1 scripts/fuzz.sh [build]      the short runs of `make test`: a fixed number of
#                                             inputs each, seeds included (FUZZ_RUNS for all)
#   FUZZ_BUILD_ONLY=1 scripts/fuzz.sh [build] the build alone
set -euo pipefail
build=${1:-build-fuzz}
# Configured once; after that the build checks its CMake files itself.
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVD_BUILD_FUZZ=ON -DVD_BUILD_APP=OFF -DVD_BUILD_BENCH=OFF -DVD_BUILD_TOOLS=OFF
fi
cmake --build "$build" --target fuzz_all -j "${JOBS:-2}"
[ -z "${FUZZ_BUILD_ONLY:-}" ] || exit 0

# Inputs per target in the short runs, about ten seconds each on two idle cores: the targets
# that run the model with its large pools are the slow ones. A run that has not finished after
# its time cap (a loaded machine) stops there without a finding.
declare -A smoke_runs=([match]=2000 [database]=1000 [payload]=500 [archive]=300 [block]=200
                       [roundtrip]=80 [sheet_csv]=2000 [sheet_xlsx]=1000 [sheet_ods]=1000
                       [sheet_previous]=500)

shopt -s nullglob
failed=0
if [ -n "${FUZZ_SMOKE:-}" ]; then
  # Each short run is one single-threaded process that prints its one line at its end, so the
  # targets share the cores (JOBS at a time) instead of taking turns. xargs ends with 123 when
  # any of them failed.
  for f in "$build"/bin/fuzz_*; do
    name=$(basename "$f")
    name=${name#fuzz_}
    printf '%s\0%s\0%s\0' "$f" "${FUZZ_SECONDS:-120}" "${FUZZ_RUNS:-${smoke_runs[$name]:-500}}"
  done | xargs -0 -n 3 -P "${JOBS:-2}" bash fuzz/run-target.sh || failed=1
else
  for f in "$build"/bin/fuzz_*; do
    bash fuzz/run-target.sh "$f" "${FUZZ_SECONDS:-180}" || failed=1
  done
fi
exit "$failed"
