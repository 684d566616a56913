#!/usr/bin/env bash
# The C++ files that follow .clang-format: what `make format` rewrites and the format test checks.
#   scripts/format-files.sh [SOURCE_DIR]   prints them, one a line, relative to SOURCE_DIR
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
find src tools tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort
