# Sourced by the benchmarks that run the Windows program under Wine: a private desktop session
# (scripts/desktop-session.sh) with a Wine prefix of its own and one Wine server for the whole
# run. The caller sets bench_name first, for its messages. When Wine is missing the benchmark says
# so and ends with status 0, as the other benchmarks do without what they need.
# Gives window_of (the program's visible main window, if any) and wine_program_pid EXE_NAME (the
# Windows process Wine runs for it in this session's prefix).
source "$root/scripts/wine-tools.sh"
[ -n "$wine" ] || {
  echo "$bench_name: needs Wine" >&2
  exit 0
}
source "$root/scripts/desktop-session.sh"
end_bench() {
  [ -n "${WINEPREFIX:-}" ] && wine_end_server
  end_session
}
trap end_bench EXIT
export QT_QPA_PLATFORM=windows
wine_quiet_environment "$session_work/wine-prefix"
wine_start_server

window_of() { xdotool search --onlyvisible --name '^Varnel Dialum$' 2>/dev/null | head -1; }

wine_program_pid() { wine_pids "$1" | tail -1; }
