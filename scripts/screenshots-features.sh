#!/usr/bin/env bash
# Screenshots of the window's everyday habits: the result count with the rows' context menu, and
# large text. Usage: scripts/screenshots-features.sh [build-dir]
#   DISPLAY_NUMBER=:N  the virtual display to use (default: a free one the server picks)
set -euo pipefail

build=${1:-build}
app="$build/bin/varnel-dialum"
out=docs/screenshots
[ -x "$app" ] || { echo "no $app: build the application first" >&2; exit 1; }

mkdir -p "$out"
source "$(dirname "$0")/desktop-session.sh"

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
