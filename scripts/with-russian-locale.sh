#!/usr/bin/env bash
# with-russian-locale.sh DIR COMMAND [ARG...]: runs COMMAND in the ru_RU.UTF-8 locale, the one a
# Russian user's Windows has under Wine (its system texts in Russian, code page 1251). Where the
# system has no such locale, it is made once into DIR from glibc's own sources (package locales).
set -euo pipefail
dir=$1
shift
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf-\?8'; then
  mkdir -p "$dir"
  (
    flock 9
    [ -d "$dir/ru_RU.UTF-8" ] || localedef -i ru_RU -f UTF-8 "$dir/ru_RU.UTF-8" >/dev/null 2>&1
  ) 9>"$dir.lock"
  export LOCPATH=$dir
fi
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
exec "$@"
