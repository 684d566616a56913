#!/usr/bin/env bash
# Peak memory of `ctxf a` and `ctxf x` against the size of the input: packing must stay bounded by
# the model's pool and the block buffers, whatever the size. Each input is cut from the shared
# libraries of the system laid end to end (code, tables and strings, as a large file holds them),
# so the same machine always gives the same inputs. Peak RSS comes from /usr/bin/time -v.
#
# Usage: bash bench/pack-memory.sh [BUILD_DIR] [METHOD] [SIZES_IN_MB...]
#   defaults: build, method 1, sizes 8 32 128
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
method=${2:-1}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(8 32 128)
ctxf="$build/bin/ctxf"
[[ -x "$ctxf" ]] || { echo "pack-memory.sh: build the ctxf target first" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "pack-memory.sh: /usr/bin/time is missing (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

largest=0
for mb in "${sizes[@]}"; do (( mb > largest )) && largest=$mb; done
find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' -size +1M | LC_ALL=C sort |
  xargs cat 2>/dev/null | head -c $((largest * 1000 * 1000)) > "$work/pool.bin" || true

peak() { awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$1"; }

printf "%-10s %-6s %12s %12s %14s %14s\n" "input MB" "method" "packed" "ratio" "pack peak MiB" "unpack peak MiB"
for mb in "${sizes[@]}"; do
  mkdir -p "$work/in" "$work/out"
  head -c $((mb * 1000 * 1000)) "$work/pool.bin" > "$work/in/input.bin"
  /usr/bin/time -v -o "$work/pack.time" nice "$ctxf" a -m"$method" "$work/a.cxf" -C "$work/in" input.bin >/dev/null
  /usr/bin/time -v -o "$work/unpack.time" nice "$ctxf" x -o "$work/out" "$work/a.cxf" >/dev/null
  cmp -s "$work/in/input.bin" "$work/out/input.bin" || { echo "pack-memory.sh: round trip failed at $mb MB" >&2; exit 1; }
  packed=$(stat -c %s "$work/a.cxf")
  printf "%-10s %-6s %12s %12s %14s %14s\n" "$mb" "$method" "$packed" \
    "$(awk -v a="$packed" -v b=$((mb * 1000 * 1000)) 'BEGIN { printf "%.3f", a / b }')" \
    "$(peak "$work/pack.time")" "$(peak "$work/unpack.time")"
  rm -rf "$work/in" "$work/out" "$work/a.cxf"
done
