#!/usr/bin/env bash
# The Windows program's memory under Wine, after a user has used all four look-up pages, and where
# it goes: the process's peak and present resident size, then the resident size by mapping (the
# program's own image, Wine's libraries, the heap and other anonymous memory, fonts), largest
# first. The same for the Linux program, when given, for a side-by-side figure.
#
# Usage: bash bench/windows-memory.sh [WINDOWS_BUILD_DIR [LINUX_BUILD_DIR]]
#   defaults: build-windows, build. Needs Wine, Xvfb, openbox and xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows_build=$(cd "${1:-build-windows}" && pwd)
linux_build=${2:-build}
[ -d "$linux_build" ] && linux_build=$(cd "$linux_build" && pwd)
exe=$windows_build/bin/varnel-dialum.exe
[ -f "$exe" ] || {
  echo "windows-memory.sh: no $exe (make windows, with a Qt for Windows)" >&2
  exit 0
}
source "$root/scripts/wine-tools.sh"
[ -n "$wine" ] || {
  echo "windows-memory.sh: needs Wine" >&2
  exit 0
}
source "$root/scripts/desktop-session.sh"
prefix=$session_work/wine-prefix
end_bench() {
  [ -n "${WINEPREFIX:-}" ] && wine_end_server
  end_session
}
trap end_bench EXIT

window_of() { xdotool search --onlyvisible --name '^Varnel Dialum$' 2>/dev/null | head -1; }

# use_all_pages: each look-up page in turn (Alt+1 … Alt+4), a search typed into its first field.
use_all_pages() {
  local wid=$1
  for page in 1 2 3 4; do
    xdotool windowactivate --sync "$wid" key --clearmodifiers "alt+$page" 2>/dev/null || true
    sleep 1
    xdotool type --delay 60 "2" 2>/dev/null || true
    sleep 1.5
  done
  sleep 2
}

# report NAME PID: peak and present resident size, and the resident size by mapping.
report() {
  local name=$1 pid=$2
  echo "== $name"
  grep -E '^(VmHWM|VmRSS|RssAnon|RssFile)' "/proc/$pid/status"
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / { path = (NF >= 6) ? $6 : "[anonymous]"; next }
    /^Rss:/ { rss[path] += $2 }
    END { for (p in rss) if (rss[p] >= 512) printf "%10d kB  %s\n", rss[p], p }
  ' "/proc/$pid/smaps" | sort -rn | head -n 12
  # The same by kind: what the program brings, what Wine brings, and the software OpenGL driver
  # (Mesa) that Wine's Direct3D loads on a machine without a graphics driver of its own.
  echo "-- by kind"
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / {
      path = (NF >= 6) ? $6 : ""
      split($1, range, "-")
      # Wine copies the program'"'"'s image into memory of its own at the image'"'"'s base, 0x140000000
      # for a 64-bit MinGW program, instead of mapping the file.
      if (path ~ /\.exe$/ || (length(range[1]) == 9 && substr(range[1], 1, 2) == "14"))
        kind = "the program (.exe image)"
      else if (path ~ /LLVM|\/dri\/|libGL|libgallium|libglapi/) kind = "Mesa (software OpenGL)"
      else if (path ~ /x86_64-windows/) kind = "Wine DLLs"
      else if (path ~ /\.so/) kind = "Wine and system .so"
      else if (path ~ /\.(ttf|fon|otf)$/ || path ~ /fontconfig/) kind = "fonts"
      else if (path == "" || path ~ /^\[/) kind = "anonymous and heap"
      else kind = "other files"
      next
    }
    /^Rss:/ { rss[kind] += $2 }
    END { for (k in rss) printf "%10d kB  %s\n", rss[k], k }
  ' "/proc/$pid/smaps" | sort -rn
}

# Windows: a fresh prefix with Wine's own fonts, the program on the virtual display.
export QT_QPA_PLATFORM=windows
wine_quiet_environment "$prefix"
wine_start_server
"$wine" "$exe" </dev/null >/dev/null 2>&1 &
app_pid=$!
for _ in $(seq 300); do [ -n "$(window_of)" ] && break; sleep 0.1; done
wid=$(window_of)
[ -n "$wid" ] || {
  echo "windows-memory.sh: the window did not show" >&2
  exit 1
}
sleep 3
# The program's own process: Wine runs it under its name, in this session's prefix.
win_pid=
for pid in $(pgrep -f 'varnel-dialum\.exe'); do
  if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
    win_pid=$pid
  fi
done
[ -n "$win_pid" ] || {
  echo "windows-memory.sh: the program's process was not found" >&2
  exit 1
}
report "Windows program under Wine, started" "$win_pid"
use_all_pages "$wid"
report "Windows program under Wine, all four pages used" "$win_pid"
xdotool windowclose "$wid" 2>/dev/null || true
wine_end_server
unset WINEPREFIX

linux_exe=$linux_build/bin/varnel-dialum
if [ -x "$linux_exe" ]; then
  unset QT_QPA_PLATFORM
  "$linux_exe" </dev/null >/dev/null 2>&1 &
  app_pid=$!
  for _ in $(seq 100); do [ -n "$(window_of)" ] && break; sleep 0.1; done
  wid=$(window_of)
  if [ -n "$wid" ]; then
    sleep 2
    use_all_pages "$wid"
    report "Linux program, all four pages used" "$app_pid"
  fi
fi
