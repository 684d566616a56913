#!/usr/bin/env bash
# The manual pages against the programs' own parsers: every option that a program's help (or the
# help of one of its commands) names is documented in its page, every command has its section,
# and every option the page documents is one the program knows.
# usage: check-manuals.sh MAN_DIR PROGRAM_PATH...
set -uo pipefail
man_dir=$1
shift
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

options_in() { # text -> the options it names, one a line
  grep -Eo -- '(^|[ ,[(|])--?[A-Za-z][A-Za-z0-9-]*' <<<"$1" | grep -Eo -- '--?[A-Za-z][A-Za-z0-9-]*' |
    sort -u
}
subcommands_of() { # help text -> the names listed under "Subcommands:"
  awk '/^Subcommands:/ {inside = 1; next} inside && /^  [^ ]/ {print $1} inside && /^[^ ]/ {inside = 0}' <<<"$1"
}

# Collects every help text of a program, command by command, checking the sections on the way.
collect_help() { # program path, man text, command words...
  local path=$1 man=$2
  shift 2
  local text
  text=$("$path" "$@" --help 2>&1) || fail "$(basename "$path") $* --help failed: $text"
  all_help+=$'\n'"$text"
  local subs
  subs=$(subcommands_of "$text")
  if [ $# -gt 0 ] && [ -z "$subs" ]; then
    grep -Eq "^\.SS \"?$(basename "$path") $*\"?\$" <<<"$man" ||
      fail "man $(basename "$path") has no section for '$*'"
  fi
  local missing="" opt
  for opt in $(options_in "$text"); do
    grep -Eq -- "(^|[^A-Za-z0-9-])$opt([^A-Za-z0-9-]|\$)" <<<"$man" || missing+=" $opt"
  done
  [ -z "$missing" ] || fail "man $(basename "$path") lacks${missing} (from $(basename "$path") $* --help)"
  local sub
  while read -r sub; do
    [ -n "$sub" ] && collect_help "$path" "$man" "$@" "$sub"
  done <<<"$subs"
}

for path in "$@"; do
  name=$(basename "$path")
  page="$man_dir/$name.1"
  [ -f "$page" ] || { fail "no manual page for $name"; continue; }
  man=$(sed 's/\\-/-/g; s/\\f[BIRP]//g; s/\\e/\\/g' "$page")
  all_help=""
  collect_help "$path" "$man"
  version=$("$path" --version 2>&1) || fail "$name --version failed"
  [[ "$version" == "$name "[0-9]* ]] || fail "$name --version printed '$version'"
  all_help+=$'\n'"--version"
  # The other way round: what the page documents (outside its examples) the parser must know.
  documented=$(sed '/^\.SH EXAMPLES/,/^\.SH/d' <<<"$man" | grep -E '^\.(B|BR|RB|BI|IR|TP)' )
  unknown=""
  for opt in $(options_in "$documented"); do
    grep -Eq -- "(^|[^A-Za-z0-9-])$opt([^A-Za-z0-9-]|\$)" <<<"$all_help" || unknown+=" $opt"
  done
  [ -z "$unknown" ] || fail "man $name documents options $name does not know:$unknown"
done
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "manual pages match the programs"
