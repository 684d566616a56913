#!/usr/bin/env bash
# Screenshots of the window's everyday habits: the result count with the rows' context menu, and
# large text. Usage: scripts/screenshots-features.sh [build-dir] [display]
set -euo pipefail

build=${1:-build}
display=${2:-:$((90 + RANDOM % 400))}
app="$build/bin/varnel-dialum"
out=docs/screenshots
[ -x "$app" ] || { echo "no $app: build the application first" >&2; exit 1; }

work=$(mktemp -d)
chmod 700 "$work"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
wm=
command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & wm=$!; }
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

printf '[General]\nSkinNum=1\nRussianKb=1\n' >"$XDG_CONFIG_HOME/VarnelDialum.conf"
"$app" >/dev/null 2>&1 &
app_pid=$!
for _ in $(seq 100); do xdotool search --onlyvisible --name "Varnel Dialum" >/dev/null 2>&1 && break; sleep 0.1; done
sleep 2
id=$(xdotool search --onlyvisible --name "Varnel Dialum" | head -1)
eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
shot() { sleep 0.6; import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"; }
body_x=$((X + 5)) body_y=$((Y + 31))

# ИВАНОВ typed on Latin keys, then the context menu of the third row.
xdotool mousemove $((body_x + 153 + 80)) $((body_y + 45)) click 1
xdotool type --delay 60 "bdfyjd"
xdotool mousemove $((body_x + 153 + 200)) $((body_y + 64 + 20 + 2 * 17 + 8)) click 3
shot result-menu
xdotool key Escape
sleep 0.3
# Large text: three steps up.
xdotool key ctrl+plus ctrl+plus ctrl+plus
shot text-size-large
