# Sourced by the screenshot scripts: a private desktop session for one run of the application.
# Gives it its own settings, cache and runtime folders, a virtual X server on DISPLAY (the
# caller's DISPLAY_NUMBER, or a random free-looking one) and the openbox window manager, and
# removes all of it when the script ends. The caller sets app_pid to the application it starts,
# so that an early end takes the application down too.
for tool in Xvfb openbox xdotool xwininfo import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

session_work=$(mktemp -d)
chmod 700 "$session_work"
export XDG_RUNTIME_DIR="$session_work/runtime" XDG_CONFIG_HOME="$session_work/config"
export XDG_CACHE_HOME="$session_work/cache"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

display=${DISPLAY_NUMBER:-:$((90 + RANDOM % 400))}
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
session_xvfb=$!
session_wm=
app_pid=
end_session() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$session_wm" ] && kill "$session_wm" 2>/dev/null || true
  kill "$session_xvfb" 2>/dev/null || true
  rm -rf "$session_work"
}
trap end_session EXIT

export DISPLAY=$display
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
session_wm=$!
sleep 1
