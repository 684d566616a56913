#!/usr/bin/env bash
# How soon the Windows program shows its window and its loaded list under Wine, counted from the
# moment it is started: the window when it is on the screen, the list at the last change of the
# list's part of the window within the first seconds (its rows are drawn once the data is loaded;
# the field's blinking cursor is outside it). Medians of RUNS starts of each build, in one prefix
# (the first start of each, which fills the caches, is not counted). Given several builds (another
# Qt, say), their starts take turns, so that each meets the same load on the machine.
#
# Usage: [RUNS=5] bash bench/windows-start.sh [WINDOWS_BUILD_DIR...]   (default: build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
[ $# -gt 0 ] || set -- build-windows
exes=()
for build in "$@"; do
  exe=$(cd "$build" && pwd)/bin/varnel-dialum.exe
  [ -f "$exe" ] || {
    echo "windows-start.sh: no $exe (make windows, with a Qt for Windows)" >&2
    exit 0
  }
  exes+=("$exe")
done
bench_name=windows-start.sh
source "$root/bench/windows-session.sh"

now() { date +%s.%N; }
shots=$session_work/shots
mkdir -p "$shots"

# one_start EXE: prints "WINDOW LIST" in seconds after the start.
one_start() {
  local start wid shown last_change previous=none i=0 t
  start=$(now)
  "$wine" "$1" </dev/null >/dev/null 2>&1 &
  app_pid=$!
  while [ -z "$(window_of)" ]; do sleep 0.02; done
  shown=$(now)
  wid=$(window_of)
  last_change=$shown
  t=$shown
  while awk -v t="$t" -v s="$shown" 'BEGIN { exit !(t - s < 6) }'; do
    i=$((i + 1))
    import -window "$wid" -crop 540x330+200+160 +repage "$shots/$i.png" 2>/dev/null || true
    t=$(now)
    if [ "$previous" != none ] && [ -f "$shots/$i.png" ] &&
      [ "$(compare -metric AE "$previous" "$shots/$i.png" null: 2>&1 || true)" != 0 ]; then
      last_change=$t
    fi
    previous=$shots/$i.png
  done
  # Ended, not closed: closing asks whether to leave.
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  while [ -n "$(window_of)" ]; do sleep 0.1; done
  app_pid=
  awk -v a="$start" -v w="$shown" -v l="$last_change" 'BEGIN { printf "%.3f %.3f\n", w - a, l - a }'
  rm -f "$shots"/*.png
}

for exe in "${exes[@]}"; do one_start "$exe" >/dev/null; done
# results[i] holds the lines "WINDOW LIST" of the build i.
results=()
for _ in $(seq "$runs"); do
  for i in "${!exes[@]}"; do
    result=$(one_start "${exes[$i]}")
    results[i]+="$result"$'\n'
    echo "start of ${exes[$i]}: window ${result% *} s, loaded list ${result#* } s" >&2
  done
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for i in "${!exes[@]}"; do
  window=$(printf '%s' "${results[$i]}" | cut -d' ' -f1 | median)
  list=$(printf '%s' "${results[$i]}" | cut -d' ' -f2 | median)
  echo "${exes[$i]} under Wine, median of $runs starts: window $window s, loaded list $list s"
done
echo "(load average $(cut -d' ' -f1 /proc/loadavg))"
