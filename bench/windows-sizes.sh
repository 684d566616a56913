#!/usr/bin/env bash
# What a Windows user downloads against what a Debian user does: the sizes in bytes of the Windows
# program (static, with Qt and the database inside), its installer and its portable .zip, next to
# the Linux package and the Linux program, each as a ratio to the Linux package.
#
# Usage: bash bench/windows-sizes.sh [BUILD_DIR] [WINDOWS_BUILD_DIR]
#   defaults: build, build-windows; `make package` and `make windows-package` make what it reads.
set -euo pipefail

build=${1:-build}
windows_build=${2:-build-windows}
deb=$(ls "$build"/varnel-dialum_*.deb 2>/dev/null | head -1 || true)
if [ -z "$deb" ]; then
  echo "windows-sizes.sh: no Linux package in $build: run 'make package' first" >&2
  exit 0
fi
setup=$(ls "$windows_build"/VarnelDialum-*-setup.exe 2>/dev/null | head -1 || true)
if [ -z "$setup" ]; then
  echo "windows-sizes.sh: no Windows installer in $windows_build: run 'make windows-package' first" >&2
  exit 0
fi

reference=$(stat -c %s "$deb")
row() {
  [ -f "$2" ] || return 0
  local bytes
  bytes=$(stat -c %s "$2")
  awk -v name="$1" -v bytes="$bytes" -v ref="$reference" \
    'BEGIN { printf "%-46s %12d %8.2f\n", name, bytes, bytes / ref }'
}
printf "%-46s %12s %8s\n" "file" "bytes" "× .deb"
row "Linux package ($(basename "$deb"))" "$deb"
row "Linux program (stripped)" "$build/packaging/stripped/varnel-dialum"
row "Windows program (varnel-dialum.exe)" "$windows_build/bin/varnel-dialum.exe"
row "Windows installer" "$setup"
row "Windows portable .zip" "$(ls "$windows_build"/VarnelDialum-*-portable.zip 2>/dev/null | head -1)"
