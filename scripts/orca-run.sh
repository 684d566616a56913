#!/usr/bin/env bash
# The window as a blind user meets it: the Orca screen reader, run as it runs for a user, on a
# virtual display with a session bus, the accessibility bus and openbox. The run types a surname,
# goes into the list, copies a number, opens About, the help and the exit question, and then reads
# what Orca spoke from its debug log. Fails unless Orca said the count, the first row's surname and
# number, the copy confirmation, the text size box's value, the site link and a sentence of the help,
# and unless it echoed the surname's keys as the Cyrillic letters the Russian keyboard option typed.
# Usage: scripts/orca-run.sh [build-dir]
#   ORCA_RUN_KEEP=dir  keeps Orca's log and the spoken lines (speech.txt) in dir
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
app="$build/bin/varnel-dialum"
[ -x "$app" ] || { echo "no $app: build the application first" >&2; exit 1; }
for tool in Xvfb openbox xdotool orca dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
if [ -z "${VD_IN_ORCA_SESSION:-}" ]; then
  exec env VD_IN_ORCA_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
chmod 700 "$work"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

pids=()
finish() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${ORCA_RUN_KEEP:-}" ]; then
    mkdir -p "$ORCA_RUN_KEEP"
    cp "$work"/orca.log "$work"/speech.txt "$ORCA_RUN_KEEP"/ 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

# A display the server picks itself, so that parallel runs never meet.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "the virtual display did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
openbox >/dev/null 2>&1 &
pids+=($!)
orca --replace --debug-file "$work/orca.log" >/dev/null 2>&1 &
pids+=($!)
# Waits up to 15 s for an application named $1 on the accessibility bus, and with $2 for the
# control named $2 in it to have the focus. (Orca's own log is written in blocks and tells late.)
on_the_bus() {
  /usr/bin/python3 -c '
import sys, time
import pyatspi
def focused(node, name, depth=0):
    if node is None or depth > 30:
        return False
    try:
        if node.name == name and node.getState().contains(pyatspi.STATE_FOCUSED):
            return True
        if node.getRole() == pyatspi.ROLE_TABLE:  # rows are no controls
            return False
        return any(focused(child, name, depth + 1) for child in node)
    except Exception:
        return False
for _ in range(300):  # up to 30 s: a start in a fresh clone has once been seen to take over 15
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == sys.argv[1] and (len(sys.argv) < 3 or focused(app, sys.argv[2])):
            sys.exit(0)
    time.sleep(0.1)
sys.exit(1)
' "$@"
}
on_the_bus orca || { echo "Orca did not start" >&2; exit 1; }
sleep 1

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" >/dev/null 2>&1 &
pids+=($!)
# The splash comes and goes before the window; a window that went while being looked at is no error.
for _ in $(seq 200); do
  xdotool search --onlyvisible --name "^Varnel Dialum" >/dev/null 2>&1 && break
  sleep 0.1
done
on_the_bus "Varnel Dialum" "Фамилия" || { echo "the window did not start" >&2; exit 1; }
sleep 2  # Orca reads the window and its field

keys() {
  xdotool key --delay 120 "$@"
  sleep "${pause:-1.5}"
}
# The Russian keyboard option is on at the first start: these Latin keys type КОВАЛЕВ.
xdotool type --delay 150 rjdfktd
sleep 2
pause=2 keys Down        # into the list, on its first row
pause=2 keys Return      # copies the row's number
keys ctrl+equal          # a size up
keys ctrl+0              # and back
keys alt+5               # the settings, with the keyboard on the look in use
pause=2 keys Tab Tab Tab # past the two options onto the text size box
keys alt+7               # the About page, with the keyboard on its link
pause=0 keys F1          # the help, in the program's own viewer where no other opens it
# A loaded machine takes its time to open the viewer: wait for its window, then for Orca to read it.
for _ in $(seq 100); do
  xdotool search --onlyvisible --name "^Справка" >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 3
pause=4 keys KP_Add      # Orca reads the help out
keys Escape              # closes the help
pause=2 keys alt+F4      # the exit question
keys Escape

# Each utterance, which may run over several lines, up to the voice Orca gave it.
python3 -c '
import re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
for said in re.findall(r"SPEECH OUTPUT: \x27(.*?)\x27 ?\{", log, re.S):
    print(said.strip())
' "$work/orca.log" >"$work/speech.txt"

status=0
expect() {
  local what=$1 pattern=$2
  if LC_ALL=C.UTF-8 grep -qE "$pattern" "$work/speech.txt"; then
    echo "heard $what"
  else
    echo "NOT HEARD: $what ($pattern)"
    status=1
  fi
}
# Whole utterances, since the help's text quotes some of the same words. Orca names a role in the
# desktop's language, so no pattern holds a role's name.
expect "the count" "^([^ ]+ )?Найдено: [0-9][0-9 ]*\.?$"
expect "the first row's surname" "^КОВАЛ[ЕЁ]В[^ ]* [^ ]\.[^ ]\.$"
# As dialled: no blank or hyphen before the digits, which a reader would say as "minus".
expect "the first row's number" "^[0-9]*-?[0-9]{2}-[0-9]{2}\.?$"
expect "the copy confirmation" "^([^ ]+ )?Номер [0-9-]+ скопирован\.?$"
expect "the text size" "^([^ ]+ )?Размер текста: 115 %\.?$"
expect "the site link" "^Сайт программы( |\.|$)"
expect "a sentence of the help" "Varnel Dialum помогает быстро найти телефон жителя или организации"
expect "the exit question" "^Вы действительно хотите выйти из Varnel Dialum\?\.?$"
# The keys of КОВАЛЕВ, typed on Latin keys, echoed one by one as the letters that reached the field.
echoed=$(LC_ALL=C.UTF-8 grep -xE "[^ ]" "$work/speech.txt" | tr -d '\n' || true)
case "$echoed" in
  *ковалев*) echo "heard the typed keys as Cyrillic letters" ;;
  *) echo "NOT HEARD: the typed keys as Cyrillic letters (ковалев; heard: $echoed)"; status=1 ;;
esac
case "$echoed" in
  *[rjdfkt]*) echo "HEARD the typed keys as Latin letters ($echoed)"; status=1 ;;
esac
# The text size box by its caption and role, then its value.
if LC_ALL=C.UTF-8 grep -A1 -E "^Размер текста:( [^0-9%]*)?$" "$work/speech.txt" |
  LC_ALL=C.UTF-8 grep -qE "^100 %\.?$"; then
  echo "heard the text size box with its value"
else
  echo "NOT HEARD: the text size box with its value (100 %)"
  status=1
fi
# The number copied is the number the row said.
row=$(LC_ALL=C.UTF-8 grep -m1 -E "^[0-9]*-?[0-9]{2}-[0-9]{2}\.?$" "$work/speech.txt" | tr -d ' .')
copied=$(LC_ALL=C.UTF-8 grep -m1 -oE "Номер [0-9-]+ скопирован" "$work/speech.txt" | cut -d' ' -f2)
if [ -n "$row" ] && [ "$row" = "$copied" ]; then
  echo "heard the copied number as the row said it ($row)"
else
  echo "NOT HEARD: the row's number ($row) in the copy confirmation ($copied)"
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "--- what Orca said:"
  cat "$work/speech.txt"
fi
exit "$status"
