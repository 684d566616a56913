#!/usr/bin/env bash
# The layering of the sources, read from their #include lines:
#   common -> directory | archive (its model below it) -> payload -> app, tools
# with platform beside common for the layers that touch files. A layer includes only itself and the
# layers below it, directory and archive never include each other, and only src/app includes Qt.
# Prints every offending line and exits 1 when there is one.
#   scripts/check-layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The folders whose headers each folder may include.
declare -A allowed=(
  [src/common]="common"
  [src/platform]="common platform"
  [src/archive/model]="common archive/model"
  [src/archive]="common platform archive/model archive"
  [src/directory]="common directory"
  [src/payload]="common platform archive/model archive directory payload"
  [src/app]="common platform archive/model archive directory payload app"
  [tools]="common platform archive/model archive directory payload"
)

# The layer an included path belongs to: its first folder, or archive/model for the model.
layer_of() {
  case $1 in
    archive/model/*) echo archive/model ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

# The entry of the table that governs a source file: the longest folder that contains it.
rules_for() {
  local file=$1 best="" folder
  for folder in "${!allowed[@]}"; do
    if [[ $file == "$folder"/* && ${#folder} -gt ${#best} ]]; then best=$folder; fi
  done
  echo "$best"
}

failures=0
while IFS= read -r file; do
  folder=$(rules_for "$file")
  [ -n "$folder" ] || continue
  while IFS= read -r hit; do
    line=${hit%%:*}
    text=${hit#*:}
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z0-9_]*)(/|\>) ]]; then
      if [ "$folder" != src/app ]; then
        echo "$file:$line: Qt outside src/app: $text"
        failures=$((failures + 1))
      fi
      continue
    fi
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    included=${BASH_REMATCH[1]}
    layer=$(layer_of "$included")
    # Paths without a layer are the folder's own files (tools, tests beside them).
    [ -n "$layer" ] || continue
    case $layer in common | platform | archive | archive/model | directory | payload | app) ;; *) continue ;; esac
    if [[ " ${allowed[$folder]} " != *" $layer "* ]]; then
      echo "$file:$line: $folder may not include $included"
      failures=$((failures + 1))
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find src tools -name '*.cpp' -o -name '*.h' | sort)

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) against the layering" >&2
  exit 1
fi
echo "layering holds"
