#!/usr/bin/env bash
# The Windows program's memory under Wine, after a user has used all four look-up pages, and where
# it goes: the process's peak and present resident size, then the resident size by mapping (the
# program's own image, Wine's libraries, the heap and other anonymous memory, fonts), largest
# first. The same for the Linux program, when given, for a side-by-side figure. Several Windows
# builds (another Qt, say) are measured one after the other in the same session.
#
# Usage: bash bench/windows-memory.sh [BUILD_DIR...]
#   default: build-windows build. A folder with bin/varnel-dialum.exe is a Windows build, one with
#   bin/varnel-dialum a Linux one. Needs Wine, Xvfb, openbox and xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- build-windows build
windows_exes=()
linux_exe=
for build in "$@"; do
  [ -d "$build" ] || continue
  build=$(cd "$build" && pwd)
  if [ -f "$build/bin/varnel-dialum.exe" ]; then
    windows_exes+=("$build/bin/varnel-dialum.exe")
  elif [ -x "$build/bin/varnel-dialum" ]; then
    linux_exe=$build/bin/varnel-dialum
  fi
done
[ ${#windows_exes[@]} -gt 0 ] || {
  echo "windows-memory.sh: no bin/varnel-dialum.exe in $* (make windows, with a Qt for Windows)" >&2
  exit 0
}
bench_name=windows-memory.sh
source "$root/bench/windows-session.sh"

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

# Windows: each build in turn in this session's prefix, with Wine's own fonts, on the virtual display.
for exe in "${windows_exes[@]}"; do
  "$wine" "$exe" </dev/null >/dev/null 2>&1 &
  app_pid=$!
  for _ in $(seq 300); do [ -n "$(window_of)" ] && break; sleep 0.1; done
  wid=$(window_of)
  [ -n "$wid" ] || {
    echo "windows-memory.sh: the window of $exe did not show" >&2
    exit 1
  }
  sleep 3
  win_pid=$(wine_program_pid 'varnel-dialum\.exe')
  [ -n "$win_pid" ] || {
    echo "windows-memory.sh: the process of $exe was not found" >&2
    exit 1
  }
  report "$exe under Wine, started" "$win_pid"
  use_all_pages "$wid"
  report "$exe under Wine, all four pages used" "$win_pid"
  # Ended, not closed: closing asks whether to leave.
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  for _ in $(seq 100); do [ -z "$(window_of)" ] && break; sleep 0.1; done
  app_pid=
done
wine_end_server
unset WINEPREFIX QT_QPA_PLATFORM

if [ -n "$linux_exe" ]; then
  "$linux_exe" </dev/null >/dev/null 2>&1 &
  app_pid=$!
  for _ in $(seq 100); do [ -n "$(window_of)" ] && break; sleep 0.1; done
  wid=$(window_of)
  if [ -n "$wid" ]; then
    sleep 2
    use_all_pages "$wid"
    report "$linux_exe, all four pages used" "$app_pid"
  fi
fi
