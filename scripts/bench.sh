#!/usr/bin/env bash
# Runs every benchmark of the build (bench_* executables and bench/*.sh scripts).
set -euo pipefail
build=${1:-build}
shopt -s nullglob
for b in "$build"/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
for s in bench/*.sh; do
  echo "== $s"
  bash "$s" "$build"
done
