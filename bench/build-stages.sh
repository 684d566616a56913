#!/usr/bin/env bash
# build-stages.sh CHECKOUT [OUT]: times the three builds of `make test` (native, sanitizer, Windows)
# in CHECKOUT, each from a cold private compiler cache, and prints one line per stage:
#   stage  wall-seconds  user-CPU-seconds  system-CPU-seconds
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
ccache --show-stats >"$checkout/stage-ccache.txt" 2>&1 || true
