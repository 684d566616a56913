#!/usr/bin/env bash
# Compressed size and CPU time of `ctxf a -m6` against xz -9e, bzip2 -9, zstd -19 --long and
# brotli -q 11, all single-threaded, on the same inputs in the same run. The corpus (built by
# bench/corpus/build.sh from Debian packages) has a tuned half and a held-out half; both are
# reported, input by input and summed per kind. Sizes are ctxf ÷ peer (below 1 means ctxf is smaller); CPU
# times are ctxf ÷ peer as well, the median of paired runs (ctxf and every peer back to back on
# one input, REPEATS times). Every ctxf archive is tested after it is written.
#
# Usage: bash bench/compress.sh BUILD_DIR [NAME_PATTERN]
#   REPEATS=N       paired runs per input (default 1; 3 or 5 for time figures worth quoting)
#   METHOD=N        the ctxf method measured (default 6)
#   SIZES_ONLY=1    skip timing and testing; peers' sizes come from a cache after the first run
#   CORPUS=DIR      where the corpus is kept (default: ~/.cache/varnel-dialum-bench/corpus)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
pattern=${2:-}
ctxf="$build/bin/ctxf"
repeats=${REPEATS:-1}
method=${METHOD:-6}
cache="${XDG_CACHE_HOME:-$HOME/.cache}/varnel-dialum-bench"
corpus=${CORPUS:-$cache/corpus}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ ! -x "$ctxf" ]]; then
  echo "compress.sh: $ctxf is missing; build the ctxf target first" >&2
  exit 1
fi
bash "$here/corpus/build.sh" "$corpus"
mkdir -p "$cache/peer-sizes"

peers=("xz -9e -T1" "bzip2 -9" "zstd -19 --long -T1" "brotli -q 11 -w 24")
short=("xz" "bzip2" "zstd" "brotli")

# Runs a command with its output to a file and prints its CPU seconds (user + system).
cpu() {
  local out=$1
  shift
  local TIMEFORMAT='%3U %3S'
  { time "$@" >"$out" 2>/dev/null; } 2>"$work/time"
  awk '{ printf "%.3f", $1 + $2 }' "$work/time"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else printf "-" }'; }
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run_ctxf() { (cd "$(dirname "$1")" && "$ctxf" a -m"$method" "$2" "$(basename "$1")"); }
run_peer() { local p=$1 f=$2; $p -c "$f"; }

declare -A total_in total_ctxf total_peer
printf '%-5s %-26s %10s %10s |' set input bytes "ctxf -m$method"
for s in "${short[@]}"; do printf ' %6s' "$s"; done
if [[ -z "${SIZES_ONLY:-}" ]]; then
  printf ' | cpu:'
  for s in "${short[@]}"; do printf ' %6s' "$s"; done
fi
printf '\n'

for set in tuned held; do
  for file in "$corpus/$set"/*; do
    name=$(basename "$file")
    [[ -n "$pattern" && ! "$name" =~ $pattern ]] && continue
    kind=${name%%-*}
    bytes=$(stat -c %s "$file")
    archive="$work/$name.cxf"
    key=$(sha256sum "$file" | cut -c1-16)
    declare -A size=() times=()
    for ((r = 0; r < repeats; r++)); do
      t=$(cpu /dev/null run_ctxf "$file" "$archive")
      times[ctxf]+=" $t"
      size[ctxf]=$(stat -c %s "$archive")
      for i in "${!peers[@]}"; do
        cached="$cache/peer-sizes/$key-${short[$i]}"
        if [[ -n "${SIZES_ONLY:-}" && -s "$cached" ]]; then
          size[$i]=$(cat "$cached")
          continue
        fi
        t=$(cpu "$work/peer.out" run_peer "${peers[$i]}" "$file")
        times[$i]+=" $t"
        size[$i]=$(stat -c %s "$work/peer.out")
        echo "${size[$i]}" >"$cached"
      done
      [[ -n "${SIZES_ONLY:-}" ]] && break
    done
    if [[ -z "${SIZES_ONLY:-}" ]] && ! "$ctxf" t "$archive" >/dev/null; then
      echo "compress.sh: $archive does not test clean" >&2
      exit 1
    fi
    printf '%-5s %-26s %10s %10s |' "$set" "$name" "$bytes" "${size[ctxf]}"
    for i in "${!peers[@]}"; do printf ' %6s' "$(ratio "${size[ctxf]}" "${size[$i]}")"; done
    if [[ -z "${SIZES_ONLY:-}" ]]; then
      printf ' |     '
      read -ra ct <<<"${times[ctxf]}"
      for i in "${!peers[@]}"; do
        read -ra pt <<<"${times[$i]}"
        pairs=""
        for ((r = 0; r < repeats; r++)); do pairs+=" $(ratio "${ct[$r]}" "${pt[$r]}")"; done
        printf ' %6s' "$(median <<<"$pairs")"
      done
    fi
    printf '\n'
    total_in[$set/$kind]=$((${total_in[$set/$kind]:-0} + bytes))
    total_ctxf[$set/$kind]=$((${total_ctxf[$set/$kind]:-0} + size[ctxf]))
    for i in "${!peers[@]}"; do
      total_peer[$set/$kind/$i]=$((${total_peer[$set/$kind/$i]:-0} + size[$i]))
    done
    unset size times
  done
done

printf '\nSummed per kind (ctxf -m%s ÷ peer, total bytes of the kind):\n' "$method"
printf '%-5s %-10s %10s %10s |' set kind bytes ctxf
for s in "${short[@]}"; do printf ' %6s' "$s"; done
printf '\n'
for key in $(printf '%s\n' "${!total_in[@]}" | sort -t/ -k1,1r -k2,2); do
  printf '%-5s %-10s %10s %10s |' "${key%%/*}" "${key#*/}" "${total_in[$key]}" "${total_ctxf[$key]}"
  for i in "${!peers[@]}"; do printf ' %6s' "$(ratio "${total_ctxf[$key]}" "${total_peer[$key/$i]}")"; done
  printf '\n'
done
