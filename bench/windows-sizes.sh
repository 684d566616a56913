#!/usr/bin/env bash
# What a Windows user downloads against what a Debian user does: the sizes in bytes of the Windows
# program (static, with Qt and the database inside), its installer and its portable .zip, next to
# the Linux package and the Linux program, each as a ratio to the Linux package when there is one.
# Several Windows builds (another Qt, say) are listed one under the other.
#
# Usage: bash bench/windows-sizes.sh [BUILD_DIR [WINDOWS_BUILD_DIR...]]
#   defaults: build, build-windows; `make package` and `make windows-package` make what it reads.
set -euo pipefail

build=${1:-build}
shift $(($# > 0 ? 1 : 0))
[ $# -gt 0 ] || set -- build-windows
for windows_build in "$@"; do
  if ! ls "$windows_build"/VarnelDialum-*-setup.exe >/dev/null 2>&1; then
    echo "windows-sizes.sh: no Windows installer in $windows_build: run" \
      "'bash scripts/windows-package.sh $windows_build' (or 'make windows-package') first" >&2
    exit 0
  fi
done
deb=$(ls "$build"/varnel-dialum_*.deb 2>/dev/null | head -1 || true)
reference=
if [ -n "$deb" ]; then
  reference=$(stat -c %s "$deb")
else
  echo "windows-sizes.sh: no Linux package in $build ('make package' makes it): no ratios" >&2
fi

row() {
  [ -f "$2" ] || return 0
  local bytes
  bytes=$(stat -c %s "$2")
  awk -v name="$1" -v bytes="$bytes" -v ref="$reference" \
    'BEGIN { printf "%-58s %12d %8s\n", name, bytes, ref ? sprintf("%.2f", bytes / ref) : "-" }'
}
printf "%-58s %12s %8s\n" "file" "bytes" "× .deb"
[ -n "$deb" ] && row "Linux package ($(basename "$deb"))" "$deb"
row "Linux program (stripped)" "$build/packaging/stripped/varnel-dialum"
for windows_build in "$@"; do
  name=$(basename "$windows_build")
  row "Windows program (varnel-dialum.exe), $name" "$windows_build/bin/varnel-dialum.exe"
  row "Windows installer, $name" "$(ls "$windows_build"/VarnelDialum-*-setup.exe | head -1)"
  row "Windows portable .zip, $name" \
    "$(ls "$windows_build"/VarnelDialum-*-portable.zip 2>/dev/null | head -1)"
done
