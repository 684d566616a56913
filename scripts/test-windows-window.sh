#!/usr/bin/env bash
# test-windows-window.sh BUILD: the Windows window, started for real under Wine on a virtual X
# server with a window manager and Qt's `windows` platform, as a user meets it:
#   1. the build's varnel-dialum.exe in a fresh Wine prefix, once in each of the five looks: its
#      window found by its title, a surname typed, the window's picture changed by it, and, with a
#      Qt that carries scripts/qt-windows-patches, no OpenGL driver loaded for it;
#      then started a second time while another program is in front: the running window takes the
#      keyboard;
#   2. the installer run silently (/S) in another fresh prefix: the program installed byte for
#      byte, the entry among installed programs, the Start-menu shortcut, then the installed copy
#      started and searched as above;
#   3. with the installed copy running: a silent install over it ends with status 5, and it and
#      a silent uninstall change nothing;
#   4. the silent uninstall: no installed file, shortcut, entry or cache left; the user's settings
#      kept (the uninstaller asks before removing them, and a silent one answers no).
# The packages themselves: the publisher's tools in the portable copy, without debugging sections;
# both packages the same byte for byte when made again.
# It makes the installer first (scripts/windows-package.sh); the pictures stay in BUILD/window-test/.
# Without Wine or without the Windows window (no Qt for Windows here) it says so and what to run,
# and passes, except in CI (CI=true).
#   DISPLAY_NUMBER=:N  the virtual display to use (default: a free one the server picks)
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
out=$build/window-test

skip() {
  echo "SKIPPED: the Windows window stage did not run: $*" >&2
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  exit 0
}
source "$root/scripts/wine-tools.sh"
[ -n "$wine" ] || skip "it needs Wine (apt-get install wine64)"
program=$build/bin/varnel-dialum.exe
[ -f "$program" ] || skip "$program was not built, for want of a Qt for Windows; 'bash" \
  "scripts/qt-windows.sh' says where it looks ('--build' builds one, about 40 CPU-minutes), then" \
  "run 'make test-windows-window'"
bash "$root/scripts/windows-package.sh" "$build"
installer=$(ls "$build"/VarnelDialum-*-setup.exe | head -1)

rm -rf "$out"
mkdir -p "$out"
source "$root/scripts/desktop-session.sh"
export QT_QPA_PLATFORM=windows
end_stage() {
  [ -n "${WINEPREFIX:-}" ] && wine_end_server
  end_session
}
trap end_stage EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# WINEPREFIX made anew, with its own server for all that runs in it.
fresh_prefix() {
  [ -n "${WINEPREFIX:-}" ] && wine_end_server
  rm -rf "$1"
  wine_quiet_environment "$1"
  wine_start_server
}
main_window() { xdotool search --onlyvisible --name '^Varnel Dialum$' 2>/dev/null | head -1; }
# await SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
await() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
window_up() { [ -n "$(main_window)" ]; }
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" -gt 1000 ] 2>/dev/null; }
shot_differs() { import -window "$wid" +repage "$2" && differs "$1" "$2"; }
# settled PICTURE: takes the window's picture into PICTURE and succeeds when it is the same as the
# one taken a moment before and shows more than a blank window: the directory loaded and its list
# painted, or a search's list redrawn.
settled() {
  import -window "$wid" +repage "png:$1.next" || return 1
  local same colours
  same=$(compare -metric AE "$1.next" "$1" null: 2>&1 || true)
  mv "$1.next" "$1"
  colours=$(identify -format %k "$1")
  [ "$same" = 0 ] && [ "$colours" -gt 64 ]
}
# active: the window manager has handed the window the keyboard.
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ]; }

# The Qt the build links: a prefix built by scripts/qt-windows-build.sh keeps its patches. One
# without the patch for raster windows (the shared prebuilt copy) asks Direct3D about the graphics
# card for every window, which the stage then does not hold against the program.
qt_dir=$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
qt_prefix=$(cd "$qt_dir/../../.." && pwd)
if [ -f "$qt_prefix/patches/raster-windows-skip-gpu-detection.patch" ]; then
  raster_without_direct3d=yes
else
  raster_without_direct3d=
  echo "SKIPPED: whether the window loads OpenGL: the Qt in $qt_prefix was built without" \
    "scripts/qt-windows-patches/raster-windows-skip-gpu-detection.patch" >&2
fi
# no_opengl_in NAME: fails when the program NAME, running in this prefix, has an OpenGL driver
# mapped. Under Wine, Direct3D's first question about the graphics card creates an OpenGL context,
# and with it Mesa's software renderer comes in: tens of megabytes for the rest of the session.
no_opengl_in() {
  local pid loaded checked=
  for pid in $(wine_pids "$1"); do
    # grep finds nothing in the good case, which must not end the script.
    loaded=$({ grep -oE '[^/]*(libGL|libGLX|_dri|libgallium|libglapi|libLLVM)[^/]*\.so[.0-9]*$' \
      "/proc/$pid/maps" || true; } | sort -u | tr '\n' ' ')
    [ -z "$loaded" ] || fail "$1 loaded OpenGL: $loaded(a raster window asks for no graphics card)"
    checked=yes
  done
  [ -n "$checked" ] || fail "$1 was not found among this prefix's processes"
}

# search NAME PROGRAM [LOOK]: starts PROGRAM (a Windows path or a file), waits for its window (mapped,
# with its title) and its painted list, has the window manager activate it and types a surname into
# the residential page's first field, which has the focus at start; then waits until the window
# shows the shorter list. No click at a guessed place: every look and text size puts the field
# elsewhere. Leaves NAME-empty.png and NAME.png in $out.
search() {
  local name=$1 exe=$2 look=${3:-}
  if [ -n "$look" ]; then
    "$wine" reg add 'HKCU\Software\VarnelDialum' /v SkinNum /t REG_DWORD /d "$look" /f \
      </dev/null >/dev/null 2>&1
  fi
  "$wine" "$exe" </dev/null >"$out/$name.log" 2>&1 &
  app_pid=$!
  await 60 window_up || fail "$name: no window titled 'Varnel Dialum' within a minute"
  wid=$(main_window)
  rm -f "$out/$name-empty.png"
  await 60 settled "$out/$name-empty.png" || fail "$name: the window's list was not painted within a minute"
  [ -z "$raster_without_direct3d" ] || no_opengl_in "$(basename "${exe//\\//}")"
  xdotool windowactivate "$wid" 2>/dev/null || true
  await 10 active || fail "$name: the window manager did not activate the window"
  # With the Russian keyboard option on (the default), the Latin keys "bdfyjd" type ИВАНОВ.
  xdotool type --delay 80 "bdfyjd"
  await 10 shot_differs "$out/$name-empty.png" "$out/$name.png" ||
    fail "$name: typing a surname changed nothing in the window"
  await 10 settled "$out/$name.png" || fail "$name: the searched list did not settle"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  echo "ok: $name"
}

# 1. The build's program, in every look.
fresh_prefix "$build/wine-window-prefix"
for look in 1 2 3 4 5; do
  search "look-$look" "$program" "$look"
done

# second_start: the program runs, another program comes in front with the keyboard, and the
# program is started again: the second copy leaves, and what the user types next reaches the
# running window's search field.
second_start() {
  "$wine" "$program" </dev/null >"$out/second-start.log" 2>&1 &
  app_pid=$!
  await 60 window_up || fail "second start: no window titled 'Varnel Dialum' within a minute"
  wid=$(main_window)
  # Loaded: two pictures half a second apart are the same.
  holds_still() {
    import -window "$wid" +repage "$out/second-start-a.png" && sleep 0.5 &&
      import -window "$wid" +repage "$out/second-start-b.png" &&
      ! differs "$out/second-start-a.png" "$out/second-start-b.png"
  }
  await 30 holds_still || fail "second start: the window never settled"
  xmessage -title 'in front' 'another program' &
  local front=$!
  active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }
  await 10 active_is 'in front' || fail "second start: the other program did not come in front"
  "$wine" "$program" </dev/null >>"$out/second-start.log" 2>&1 ||
    fail "second start: the second copy ended with status $?"
  await 10 active_is 'Varnel Dialum' || fail "second start: the keyboard stayed with the other program"
  await 10 holds_still || fail "second start: the window never settled in front"
  xdotool type --delay 80 "bdfyjd"
  await 10 shot_differs "$out/second-start-b.png" "$out/second-start.png" ||
    fail "second start: typing after it reached nothing in the window"
  kill "$front" "$app_pid" 2>/dev/null || true
  wait "$front" "$app_pid" 2>/dev/null || true
  app_pid=
  rm -f "$out/second-start-a.png" "$out/second-start-b.png"
  echo "ok: a second start hands the keyboard to the running window"
}
second_start

# 2. The installer, silently, for the current user.
fresh_prefix "$build/wine-install-prefix"
"$wine" "$installer" /S </dev/null >/dev/null 2>&1 || fail "the silent install ended with status $?"
drive_c=$WINEPREFIX/drive_c
installed=$(find "$drive_c/users" -path '*/AppData/Local/Programs/Varnel Dialum' -type d | head -1)
[ -n "$installed" ] || fail "the silent install left no 'Varnel Dialum' folder under Programs"
for file in varnel-dialum.exe help.html LICENSE.txt uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the install lacks $file"
done
cmp -s "$program" "$installed/varnel-dialum.exe" || fail "the installed program differs from the build's"
find "$drive_c/users" -path '*/Start Menu/Programs/Varnel Dialum.lnk' | grep -q . ||
  fail "no Start-menu shortcut"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VarnelDialum'
entry=$("$wine" reg query "$uninstall_key" </dev/null 2>/dev/null | tr -d '\r')
for value in DisplayName DisplayVersion Publisher DisplayIcon EstimatedSize UninstallString; do
  grep -q "$value" <<<"$entry" || fail "the entry among installed programs lacks $value"
done
installed_exe=$("$wine" winepath -w "$installed/varnel-dialum.exe" </dev/null 2>/dev/null | tr -d '\r')
search installed "$installed_exe" 1
[ ! -e "$installed/ctxf.exe" ] || fail "the publisher's tools were installed without being chosen"

# 3. The installed copy running.
"$wine" "$installed_exe" </dev/null >"$out/running.log" 2>&1 &
app_pid=$!
await 60 window_up || fail "running: no window"
status=0
"$wine" "$installer" /S </dev/null >/dev/null 2>&1 || status=$?
[ "$status" = 5 ] || fail "a silent install over the running program ended with status $status, not 5"
# The uninstaller hands over to a copy of itself and returns at once: its status is the hand-over's.
"$wine" "$installed/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstaller did not start"
sleep 2
uninstaller_gone() { ! pgrep -fi '(au_|un_a)\.exe' >/dev/null; }
await 60 uninstaller_gone || fail "the uninstaller did not end"
for file in varnel-dialum.exe help.html LICENSE.txt uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the refused uninstall removed $file"
done
"$wine" reg query "$uninstall_key" </dev/null >/dev/null 2>&1 ||
  fail "the refused uninstall removed the entry among installed programs"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=
echo "ok: the running program was left alone"

# The help page the program hands to the browser, where it keeps it.
cache=$(find "$drive_c/users" -maxdepth 3 -path '*/AppData/Local' -type d | head -1)/VarnelDialum/Varnel\ Dialum/cache
mkdir -p "$cache"
echo '<html></html>' >"$cache/help.html"

# 4. The silent uninstall: the uninstaller runs from a copy of itself and returns at once, so the
# stage waits for the folder to go.
"$wine" "$installed/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall failed"
gone() { [ ! -e "$installed" ]; }
await 60 gone || fail "the uninstall left: $(ls "$installed" | tr '\n' ' ')"
! find "$drive_c/users" -name 'Varnel Dialum.lnk' | grep -q . || fail "the uninstall left a shortcut"
! "$wine" reg query "$uninstall_key" </dev/null >/dev/null 2>&1 ||
  fail "the uninstall left the entry among installed programs"
[ ! -e "$cache" ] || fail "the uninstall left the program's cache: $(ls "$cache" | tr '\n' ' ')"
"$wine" reg query 'HKCU\Software\VarnelDialum' </dev/null >/dev/null 2>&1 ||
  fail "the silent uninstall removed the user's settings"
echo "ok: installed, started and uninstalled; pictures in $out"

# The portable copy carries the publisher's tools, stripped.
portable=$(ls "$build"/VarnelDialum-*-portable.zip | head -1)
for tool in ctxf.exe dialum-db.exe; do
  unzip -l "$portable" | grep -q "/$tool\$" || fail "the portable copy lacks $tool"
  unzip -p "$portable" "*/$tool" >"$out/$tool"
  ! x86_64-w64-mingw32-objdump -h "$out/$tool" | grep -q '\.debug' || fail "$tool carries debugging sections"
done
echo "ok: the portable copy carries the publisher's tools, stripped"

# Made again from the same build a moment later, both packages come out byte for byte the same.
mkdir -p "$out/first"
cp "$installer" "$portable" "$out/first/"
sleep 1.1
bash "$root/scripts/windows-package.sh" "$build" >/dev/null
for made in "$installer" "$portable"; do
  cmp -s "$made" "$out/first/$(basename "$made")" || fail "$(basename "$made") differs when made again"
done
echo "ok: the installer and the portable copy are the same when made again"
