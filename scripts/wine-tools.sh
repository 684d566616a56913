# Sourced by the scripts that run Windows programs: finds Wine's loader and its server. Debian
# keeps the server off the PATH (/usr/lib/wine/wineserver64), and a call by the bare name then
# does nothing at all, so both are looked up by their full names. Sets wine and wineserver, empty
# when Wine is not installed.
wine=$(command -v wine64 || command -v wine || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
for candidate in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver; do
  [ -z "$wineserver" ] && [ -x "$candidate" ] && wineserver=$candidate
done
if [ -z "$wine" ] || [ -z "$wineserver" ]; then
  wine= wineserver=
fi

# wine_quiet_environment PREFIX: a prefix of its own, no debug chatter, no Mono or Gecko
# installer dialogs, no menu entries written into the build machine's desktop.
wine_quiet_environment() {
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# wine_make_prefix: makes $WINEPREFIX on first use, with Wine's own fonts. Parallel callers wait for each other only while
# it is made; the server that made it has ended when this returns, so no caller meets it on its way
# out.
wine_make_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$wine" wineboot --init </dev/null >/dev/null 2>&1 || true
      # Smoothed text, as Windows has it from the start (ClearType). Wine starts without: then it
      # draws small sizes from the bitmaps inside its own fonts, and those of its bold Tahoma lose
      # letters («ы» at 11 pixels), which no Windows user sees.
      local desktop='HKCU\Control Panel\Desktop'
      "$wine" reg add "$desktop" /v FontSmoothing /t REG_SZ /d 2 /f </dev/null >/dev/null 2>&1 || true
      "$wine" reg add "$desktop" /v FontSmoothingType /t REG_DWORD /d 2 /f \
        </dev/null >/dev/null 2>&1 || true
      "$wineserver" -w
    fi
    # The faces every Windows has (Tahoma among them), from Wine's own fonts (fonts-wine): this
    # Wine looks for them in no folder of its own, only in the prefix's and the system's.
    if [ -d /usr/share/wine/fonts ] && [ -d "$WINEPREFIX/drive_c/windows/Fonts" ]; then
      cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    fi
  ) 9>"$WINEPREFIX.lock"
}

# wine_start_server: one server for a whole stage, kept alive (-p) until wine_end_server, so that
# no program ever meets it shutting down between two tests. It returns once the server listens.
# The services a prefix starts (services.exe, winedevice, explorer) are started here too, while
# every output goes to /dev/null: started by a test, they would inherit its pipes and keep ctest
# waiting for them.
wine_start_server() {
  wine_make_prefix
  "$wineserver" -p </dev/null >/dev/null 2>&1
  "$wine" wineboot </dev/null >/dev/null 2>&1 || true
}

# wine_end_server: ends the stage's server and everything still running in its prefix, and waits
# until it is gone.
wine_end_server() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
}

# wine_pids PATTERN: the processes whose command line matches PATTERN and that run in this
# WINEPREFIX, one per line (other prefixes' copies of the same program are left out).
wine_pids() {
  local pid
  for pid in $(pgrep -f "$1"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
  return 0
}
