#!/usr/bin/env bash
# Starts the application under a virtual X server with a window manager, uses it as a person would
# (types into the search fields, switches pages and looks, asks for help and to leave) and saves a
# PNG of every page in every look into docs/screenshots/, then the same once more with the whole
# window scaled by two. Usage: scripts/screenshots.sh [build-dir]
#   DISPLAY_NUMBER=:N  the virtual display to use (default: a random one)
set -euo pipefail

build=${1:-build}
app="$build/bin/varnel-dialum"
out=docs/screenshots
[ -x "$app" ] || { echo "no $app: build the application first" >&2; exit 1; }
mkdir -p "$out"
source "$(dirname "$0")/desktop-session.sh"

main_window() { xdotool search --onlyvisible --name '^Varnel Dialum$' 2>/dev/null | head -1; }

# Where the window's client area stands (the window manager's frame is left out), and where its
# pages begin: the skinned looks draw a 5-pixel border and a 26-pixel caption bar themselves.
wid= wx=0 wy=0 bx=0 by=0 s=1
locate() {
  wid=$(main_window)
  wx=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $4}')
  wy=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $4}')
  if [ "$1" -lt 5 ]; then bx=$((wx + 5 * s)) by=$((wy + 31 * s)); else bx=$wx by=$wy; fi
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
# Navigation item N (the items share the bar's height, 60 pixels each at the first size).
nav() { click $((bx + 76 * s)) $((by + ($1 * 60 + 30) * s)); }
field() { click $((bx + (153 + $1 + 10) * s)) $((by + 45 * s)); }  # the field that starts at page x
shot() { sleep 0.4; import -window "$wid" +repage "$out/$1.png"; }

# One session in look $1 (the saved setting, as a user's earlier choice leaves it); $2 names the
# pictures.
session() {
  local look=$1 name=$2
  printf '[General]\nSkinNum=%s\nRussianKb=1\n' "$look" >"$XDG_CONFIG_HOME/VarnelDialum.conf"
  "$app" >/dev/null 2>&1 &
  app_pid=$!
  for _ in $(seq 100); do [ -n "$(main_window)" ] && break; sleep 0.1; done
  sleep 2  # the start timer, the splash and the load
  locate "$look"
  # With the Russian keyboard option on, Latin keys type what the Russian layout has on them:
  # "bdfyjd" comes out as ИВАНОВ.
  field 69; xdotool type --delay 60 "bdfyjd"; shot "$name-residential"
  nav 1; field 85; xdotool type --delay 60 "jjj"; shot "$name-organisations"
  nav 2; field 63; xdotool type --delay 60 "2239"; shot "$name-reverse-lookup"
  nav 3; field 47; xdotool type --delay 60 ",j"; shot "$name-town-codes"
  nav 4; shot "$name-settings"
  nav 6; shot "$name-about"
  # Help: the desktop's viewer when there is one, else the application's own.
  nav 5; sleep 1.5
  local viewer
  viewer=$(xdotool search --onlyvisible --name "Справка" 2>/dev/null | head -1 || true)
  if [ -n "$viewer" ]; then
    import -window root +repage "$out/$name-help.png"
    xdotool windowunmap "$viewer" || true
    sleep 0.3
  fi
  nav 7; sleep 0.7; import -window root +repage "$out/$name-exit-question.png"
  xdotool key Return  # "Да" is the default answer
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then echo "$name: the application did not end after Yes" >&2; exit 1; fi
  app_pid=
}

rm -f "$out"/look-*.png "$out"/scale-2-*.png
for look in 1 2 3 4 5; do session "$look" "look-$look"; done
s=2
export QT_SCALE_FACTOR=2
session 1 scale-2
echo "screenshots in $out:"; ls "$out"
