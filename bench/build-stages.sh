#!/usr/bin/env bash
# build-stages.sh CHECKOUT [OUT]: times the four builds of `make test` (native, sanitizer, Windows,
# fuzz) in CHECKOUT, each from a cold private compiler cache, and prints one line per stage:
#   stage  wall-seconds  user-CPU-seconds  system-CPU-seconds
# With TESTS=1 it then times the test stages of `make test` on those builds as well, so that the
# lines add up to a whole cold run.
# The CPU figures are the whole process tree's, so they hold on a machine shared with other work
# where wall time does not. Run it in a fresh clone; it leaves the folders it builds behind.
set -euo pipefail
checkout=$(cd "$1" && pwd)
out=${2:-$checkout/build-stages.txt}
jobs=${JOBS:-$(nproc)}
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
export CCACHE_DIR=$cache CCACHE_BASEDIR=$checkout CCACHE_NOHASHDIR=true QT_QPA_PLATFORM=offscreen

stage() {
  local name=$1
  shift
  /usr/bin/time -o "$cache/time" -f '%e %U %S' bash -c "$*" >"$checkout/stage-$name.log" 2>&1
  echo "$name $(cat "$cache/time")" | tee -a "$out"
}

cd "$checkout"
: >"$out"
stage native "make --no-print-directory configure && cmake --build build -j $jobs"
stage asan "make --no-print-directory build-asan/build.ninja && cmake --build build-asan -j $jobs"
stage windows "make --no-print-directory windows JOBS=$jobs"
stage fuzz "FUZZ_BUILD_ONLY=1 JOBS=$jobs bash scripts/fuzz.sh build-fuzz"
if [ -n "${TESTS:-}" ]; then
  stage test-main "make --no-print-directory test-main JOBS=$jobs"
  stage test-asan "make --no-print-directory test-asan JOBS=$jobs"
  stage test-fuzz "make --no-print-directory test-fuzz JOBS=$jobs"
  stage test-windows "make --no-print-directory -j1 test-windows test-windows-window JOBS=$jobs"
fi
ccache --show-stats >"$checkout/stage-ccache.txt" 2>&1 || true
