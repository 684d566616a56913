# Sourced by the screenshot scripts: a private desktop session for one run of the application.
# Gives it its own settings, cache and runtime folders, a virtual X server on DISPLAY (the
# caller's DISPLAY_NUMBER, or a free number the server picks itself) and the openbox window
# manager, and
# removes all of it when the script ends. The caller sets app_pid to the application it starts,
# so that an early end takes the application down too.
for tool in Xvfb openbox xdotool xwininfo xprop import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

session_work=$(mktemp -d)
chmod 700 "$session_work"
export XDG_RUNTIME_DIR="$session_work/runtime" XDG_CONFIG_HOME="$session_work/config"
export XDG_CACHE_HOME="$session_work/cache"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

# The server writes its display number to descriptor 3 once it accepts clients; it picks a free one
# itself unless the caller names one. A number already taken makes it end without writing, so the
# session never drives someone else's X server.
Xvfb ${DISPLAY_NUMBER:-} -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
  3>"$session_work/display" >"$session_work/xvfb.log" 2>&1 &
session_xvfb=$!
for _ in $(seq 100); do
  [ -s "$session_work/display" ] && break
  kill -0 "$session_xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$session_work/display" ]; then
  echo "the virtual X server did not start${DISPLAY_NUMBER:+ on $DISPLAY_NUMBER}:" >&2
  cat "$session_work/xvfb.log" >&2
  kill "$session_xvfb" 2>/dev/null || true
  rm -rf "$session_work"
  exit 1
fi
session_wm=
app_pid=
end_session() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$session_wm" ] && kill "$session_wm" 2>/dev/null || true
  kill "$session_xvfb" 2>/dev/null || true
  rm -rf "$session_work"
}
trap end_session EXIT

export DISPLAY=":$(head -n1 "$session_work/display")"
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
session_wm=$!
# The window manager is up once it names its check window on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
