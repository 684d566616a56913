#!/usr/bin/env bash
# Fails, naming the files, when any file of scripts/format-files.sh differs from what clang-format
# makes of it; `make format` rewrites exactly those files.
#   scripts/check-format.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
mapfile -t files < <(bash scripts/format-files.sh .)
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -E '^[^ ].*: error:' "$report" | cut -d: -f1 | sort -u | sed 's/$/: not formatted/'
  echo "run 'make format'" >&2
  exit 1
fi
echo "${#files[@]} files formatted"
