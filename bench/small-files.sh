#!/usr/bin/env bash
# Many small files packed entry by entry against the same files in solid groups: CPU seconds
# (user + system, the median of REPEATS runs) and archive sizes, each as the ratio of the two.
# Entry by entry, the packer studies each kind of content once per run, not once per file.
# The input is every file under 8 KiB of the project's src/ and tools/ (or DIR), flattened into
# one folder.
#
# Usage: bash bench/small-files.sh BUILD_DIR [DIR]
#   REPEATS=N   runs per way (default 3)
#   METHOD=N    the ctxf method (default 1)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
source_dir=${2:-}
ctxf="$build/bin/ctxf"
repeats=${REPEATS:-3}
method=${METHOD:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[[ -x "$ctxf" ]] || { echo "small-files.sh: $ctxf is missing; build ctxf first" >&2; exit 1; }

mkdir "$work/in"
if [[ -n "$source_dir" ]]; then
  find "$source_dir" -type f -size -8k -print0
else
  find "$here/src" "$here/tools" -type f -size -8k -print0
fi | sort -z | while IFS= read -r -d '' f; do cp "$f" "$work/in/$(echo "${f#/}" | tr / _)"; done
files=$(find "$work/in" -type f | wc -l)
bytes=$(cat "$work/in"/* | wc -c)

cpu() { # archive, extra option -> CPU seconds
  local TIMEFORMAT='%3U %3S'
  { time "$ctxf" a -q -m"$method" $2 "$1" -C "$work" in >/dev/null; } 2>"$work/time"
  awk '{ printf "%.3f\n", $1 + $2 }' "$work/time"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

single=$(for _ in $(seq "$repeats"); do cpu "$work/single.cxf" ""; done | median)
solid=$(for _ in $(seq "$repeats"); do cpu "$work/solid.cxf" --solid; done | median)
"$ctxf" t -q "$work/single.cxf"
"$ctxf" t -q "$work/solid.cxf"
single_size=$(stat -c %s "$work/single.cxf")
solid_size=$(stat -c %s "$work/solid.cxf")
printf '%d files, %d bytes, -m%d\n' "$files" "$bytes" "$method"
printf 'entry by entry: %8.3f s CPU, %9d bytes\n' "$single" "$single_size"
printf 'solid groups:   %8.3f s CPU, %9d bytes\n' "$solid" "$solid_size"
awk -v a="$single" -v b="$solid" -v c="$single_size" -v d="$solid_size" \
  'BEGIN { printf "entry by entry / solid: time %.2f, size %.3f\n", a / b, c / d }'
