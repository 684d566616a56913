#!/usr/bin/env bash
# How soon the Windows program shows its window and its loaded list under Wine, counted from the
# moment it is started: the window when it is on the screen, the list at the last change of the
# list's part of the window within the first seconds (its rows are drawn once the data is loaded;
# the field's blinking cursor is outside it). Medians of RUNS starts, each in the same prefix (the first start, which makes the
# prefix, is not counted).
#
# Usage: bash bench/windows-start.sh [WINDOWS_BUILD_DIR [RUNS]]   (defaults: build-windows, 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows_build=$(cd "${1:-build-windows}" && pwd)
runs=${2:-5}
exe=$windows_build/bin/varnel-dialum.exe
[ -f "$exe" ] || {
  echo "windows-start.sh: no $exe (make windows, with a Qt for Windows)" >&2
  exit 0
}
source "$root/scripts/wine-tools.sh"
[ -n "$wine" ] || {
  echo "windows-start.sh: needs Wine" >&2
  exit 0
}
source "$root/scripts/desktop-session.sh"
end_bench() {
  [ -n "${WINEPREFIX:-}" ] && wine_end_server
  end_session
}
trap end_bench EXIT
export QT_QPA_PLATFORM=windows
wine_quiet_environment "$session_work/wine-prefix"
wine_start_server

window_of() { xdotool search --onlyvisible --name '^Varnel Dialum$' 2>/dev/null | head -1; }
now() { date +%s.%N; }
shots=$session_work/shots
mkdir -p "$shots"

# one_start: prints "WINDOW LIST" in seconds after the start.
one_start() {
  local start wid shown last_change previous=none i=0 t
  start=$(now)
  "$wine" "$exe" </dev/null >/dev/null 2>&1 &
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

one_start >/dev/null
results=()
for _ in $(seq "$runs"); do
  results+=("$(one_start)")
  echo "start: window ${results[-1]% *} s, loaded list ${results[-1]#* } s" >&2
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
window=$(printf '%s\n' "${results[@]}" | cut -d' ' -f1 | median)
list=$(printf '%s\n' "${results[@]}" | cut -d' ' -f2 | median)
echo "Windows program under Wine, median of $runs starts: window $window s, loaded list $list s" \
  "(load average $(cut -d' ' -f1 /proc/loadavg))"
