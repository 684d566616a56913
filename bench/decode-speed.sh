#!/usr/bin/env bash
# Decoding speed of method 3 next to `bzip2 -d`, in the same run. Each corpus input (built by
# bench/corpus/build.sh; a tuned half and a held-out half) is packed once with `ctxf a -m3` and
# once with `bzip2 -9`; then `ctxf t` and `bzip2 -d` run back to back on it, REPEATS times, and
# the CPU seconds (user + system) of each pair give one ratio. Printed per input: the median CPU
# seconds of each tool and the median of the paired ratios, bzip2's time ÷ ctxf's, which is ctxf's
# speed as a fraction of bzip2's (above 1: ctxf decodes faster). Pairing keeps the load of a shared
# machine from favouring either side.
#
# Usage: bash bench/decode-speed.sh BUILD_DIR [NAME_PATTERN]
#   REPEATS=N   paired runs per input (default 5)
#   METHOD=N    the ctxf method measured (default 3)
#   CORPUS=DIR  where the corpus is kept (default: ~/.cache/varnel-dialum-bench/corpus)
#   CTXF=PATH   measure this ctxf instead of the build's (an older build, for a before/after)
set -euo pipefail

build=${1:-build}
pattern=${2:-}
repeats=${REPEATS:-5}
method=${METHOD:-3}
cache="${XDG_CACHE_HOME:-$HOME/.cache}/varnel-dialum-bench"
corpus=${CORPUS:-$cache/corpus}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ -n "${CTXF:-}" ]]; then
  ctxf=$(realpath "$CTXF")
else
  cmake --build "$build" --target ctxf >/dev/null
  ctxf="$(cd "$build" && pwd)/bin/ctxf"
fi
bash "$here/corpus/build.sh" "$corpus"

# Runs a command with its output discarded and prints its CPU seconds (user + system).
cpu() {
  local TIMEFORMAT='%3U %3S'
  { time "$@" >/dev/null 2>&1; } 2>"$work/time"
  awk 'NF == 2 { t = $1 + $2 } END { printf "%.3f", t }' "$work/time"
}
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-5s %-24s %10s %9s %9s %9s %9s\n' set input bytes "ctxf s" "bzip2 s" "speed" "min-max"
for set in tuned held; do
  for file in "$corpus/$set"/*; do
    name=$(basename "$file")
    [[ -n "$pattern" && ! "$name" =~ $pattern ]] && continue
    archive="$work/$name.cxf"
    (cd "$(dirname "$file")" && "$ctxf" a -q -m"$method" "$archive" "$name") >/dev/null 2>&1
    bzip2 -9 -c "$file" >"$work/$name.bz2"
    ctimes="" btimes="" ratios=""
    for ((r = 0; r < repeats; r++)); do
      c=$(cpu "$ctxf" t "$archive")
      b=$(cpu bzip2 -d -c "$work/$name.bz2")
      ctimes+=" $c" btimes+=" $b"
      ratios+=" $(awk -v b="$b" -v c="$c" 'BEGIN { printf "%.4f", (c > 0 ? b / c : 0) }')"
    done
    if ! "$ctxf" t "$archive" >/dev/null 2>&1; then
      echo "decode-speed.sh: $name did not test clean" >&2
      exit 1
    fi
    spread=$(echo "$ratios" | tr ' ' '\n' | grep -v '^$' | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }')
    printf '%-5s %-24s %10d %9.3f %9.3f %9.3f %9s\n' "$set" "$name" "$(stat -c %s "$file")" \
      "$(echo "$ctimes" | median)" "$(echo "$btimes" | median)" "$(echo "$ratios" | median)" "$spread"
  done
done
