#!/usr/bin/env bash
# Starts the application under a virtual X server, uses it as a person would (types into the
# search fields, switches pages and looks, asks for help and to leave) and saves a PNG of each
# state into docs/screenshots/. Usage: scripts/screenshots.sh [build-dir]
set -euo pipefail

build=${1:-build}
app="$build/bin/varnel-dialum"
out=docs/screenshots
[ -x "$app" ] || { echo "no $app: build the application first" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"

# A private session: its own display, settings, cache and runtime folders.
work=$(mktemp -d)
chmod 700 "$work"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

main_window() { xdotool search --onlyvisible --name "Varnel Dialum   " 2>/dev/null | head -1; }

# Where the window stands, and where its pages begin inside it: the skinned looks draw a 5-pixel
# border and a 26-pixel caption bar; the plain look has no frame under a bare X server.
wx=0 wy=0 ww=0 wh=0 bx=0 by=0
locate() {
  local id
  id=$(main_window)
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
  if [ "$1" -lt 5 ]; then bx=$((wx + 5)) by=$((wy + 31)); else bx=$wx by=$wy; fi
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
nav() { click $((bx + 76)) $((by + $1 * 60 + 30)); }     # navigation item
field() { click $((bx + 153 + $1 + 10)) $((by + 45)); }  # the field that starts at page x
shot() { sleep 0.4; import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$out/$1.png"; }

# One session in look $1 (the saved setting, as a user's earlier choice leaves it); $2: every page
# or only the residential and settings pages.
session() {
  local look=$1 all=$2
  printf '[General]\nSkinNum=%s\nRussianKb=1\n' "$look" >"$XDG_CONFIG_HOME/VarnelDialum.conf"
  "$app" >/dev/null 2>&1 &
  app_pid=$!
  for _ in $(seq 100); do [ -n "$(main_window)" ] && break; sleep 0.1; done
  sleep 1.5  # the start timer, the splash and the load
  locate "$look"
  # With the Russian keyboard option on, Latin keys type the letters of the Russian layout:
  # "bdfyjd" comes out as ИВАНОВ.
  field 69; xdotool type --delay 60 "bdfyjd"; shot "look-$look-residential"
  nav 4; shot "look-$look-settings"
  if [ "$all" = all ]; then
    nav 1; field 85; xdotool type --delay 60 "jjj"; shot organisations
    nav 2; field 63; xdotool type --delay 60 "2239"; shot reverse-lookup
    nav 3; field 47; xdotool type --delay 60 ",j"; shot town-codes
    nav 6; shot about
    # Help: the desktop's viewer when there is one, else the application's own.
    nav 5; sleep 1
    local viewer
    viewer=$(xdotool search --onlyvisible --name "Справка" 2>/dev/null | head -1 || true)
    if [ -n "$viewer" ]; then
      import -window root +repage "$out/help.png"
      xdotool windowunmap "$viewer" || true
      sleep 0.3
    fi
    nav 7; sleep 0.5; shot exit-question
  else
    nav 7; sleep 0.5
  fi
  xdotool key Return  # "Да" is the default answer
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then echo "look $look: the application did not end after Yes" >&2; exit 1; fi
  app_pid=
}

rm -f "$out"/*.png
session 1 all
for look in 2 3 4 5; do session "$look" some; done
echo "screenshots in $out:"; ls "$out"
