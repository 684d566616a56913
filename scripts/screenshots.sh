#!/usr/bin/env bash
# Starts the application under a virtual X server with a window manager, uses it as a person would
# (types into the search fields, switches pages and looks, asks for help and to leave) and saves a
# PNG of every page in every look into docs/screenshots/, then every page in every look again at
# the largest text size (200 %), and once more with the whole window scaled by two.
# Usage: scripts/screenshots.sh [build-dir]
#   DISPLAY_NUMBER=:N  the virtual display to use (default: a free one the server picks)
set -euo pipefail

build=${1:-build}
app="$build/bin/varnel-dialum"
out=docs/screenshots
[ -x "$app" ] || { echo "no $app: build the application first" >&2; exit 1; }
mkdir -p "$out"
source "$(dirname "$0")/desktop-session.sh"

main_window() { xdotool search --onlyvisible --name '^Varnel Dialum$' 2>/dev/null | head -1; }

wid=
locate() { wid=$(main_window); }
# Navigation item N through its key (Alt and N + 1), which works at every text size; showing a
# look-up page puts the typing in its first field.
nav() { xdotool key "alt+$(($1 + 1))"; sleep 0.4; }
shot() { sleep 0.4; import -window "$wid" +repage "$out/$1.png"; }

# One session in look $1 at text size $3 (default 100; the saved settings, as a user's earlier
# choice leaves them); $2 names the pictures.
session() {
  local look=$1 name=$2 size=${3:-100}
  printf '[General]\nSkinNum=%s\nRussianKb=1\nTextSize=%s\n' "$look" "$size" \
    >"$XDG_CONFIG_HOME/VarnelDialum.conf"
  "$app" >/dev/null 2>&1 &
  app_pid=$!
  for _ in $(seq 100); do [ -n "$(main_window)" ] && break; sleep 0.1; done
  sleep 2  # the start timer, the splash and the load
  locate
  # With the Russian keyboard option on, Latin keys type what the Russian layout has on them:
  # "bdfyjd" comes out as ИВАНОВ.
  xdotool type --delay 60 "bdfyjd"; shot "$name-residential"
  nav 1; xdotool type --delay 60 "jjj"; shot "$name-organisations"
  nav 2; xdotool type --delay 60 "2239"; shot "$name-reverse-lookup"
  nav 3; xdotool type --delay 60 ",j"; shot "$name-town-codes"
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

rm -f "$out"/look-*.png "$out"/text-200-*.png "$out"/scale-2-*.png
for look in 1 2 3 4 5; do session "$look" "look-$look"; done
for look in 1 2 3 4 5; do session "$look" "text-200-look-$look" 200; done
export QT_SCALE_FACTOR=2
session 1 scale-2
echo "screenshots in $out:"; ls "$out"
