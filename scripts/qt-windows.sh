#!/usr/bin/env bash
# qt-windows.sh [--find | --build]: prints the prefix of a static Qt 6.4.2 for 64-bit Windows
# (MinGW-w64), for the Windows build of the window. It takes, in this order:
#   1. QT_WINDOWS_PREFIX, when set;
#   2. the prebuilt tarball ../shared/toolchains/qt6-windows-6.4.2-mingw64-static.tar.xz (beside
#      the project), unpacked once into the cache;
#   3. a copy already in the cache (unpacked or built earlier);
#   4. with --build only: Qt built here from Debian's qt6-base source into the cache (about 40
#      CPU-minutes on two cores).
# --find (the default) stops before step 4 and exits 1 with a message saying what to run. Every
# message goes to standard error; standard output carries the prefix alone.
set -euo pipefail

mode=${1:---find}
case $mode in
  --find | --build) ;;
  *)
    echo "usage: qt-windows.sh [--find | --build]" >&2
    exit 2
    ;;
esac

qt_version=6.4.2
root=$(cd "$(dirname "$0")/.." && pwd)
tarball=${QT_WINDOWS_TARBALL:-$root/../shared/toolchains/qt6-windows-$qt_version-mingw64-static.tar.xz}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/varnel-dialum
# A prefix is usable when Qt's own toolchain file and the Widgets package are in it.
usable() {
  [ -f "$1/lib/cmake/Qt6/qt.toolchain.cmake" ] && [ -f "$1/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]
}

if [ -n "${QT_WINDOWS_PREFIX:-}" ]; then
  if ! usable "$QT_WINDOWS_PREFIX"; then
    echo "qt-windows.sh: QT_WINDOWS_PREFIX=$QT_WINDOWS_PREFIX holds no Qt for Windows" >&2
    exit 1
  fi
  echo "$QT_WINDOWS_PREFIX"
  exit 0
fi

mkdir -p "$cache"
# Another build may be unpacking or building at the same moment: one does it, the other waits.
exec 9>"$cache/qt-windows.lock"
flock 9

# The unpacked copy is named after the tarball's checksum, so that a different tarball (another
# configuration of the same version) is unpacked anew beside the old one instead of mixing with it.
if [ -f "$tarball" ]; then
  sum=$(sha256sum "$tarball" | cut -c1-16)
  dest=$cache/qt6-windows-$qt_version-$sum
  if ! usable "$dest/qt6-windows"; then
    echo "qt-windows.sh: unpacking $(basename "$tarball") into $dest" >&2
    rm -rf "$dest" "$dest.partial"
    mkdir -p "$dest.partial"
    tar -xJf "$tarball" -C "$dest.partial"
    if ! usable "$dest.partial/qt6-windows"; then
      rm -rf "$dest.partial"
      echo "qt-windows.sh: $tarball holds no qt6-windows prefix" >&2
      exit 1
    fi
    # Renamed only when whole, so that an interrupted unpack is never taken for a finished one.
    mv "$dest.partial" "$dest"
  fi
  echo "$dest/qt6-windows"
  exit 0
fi

# A copy built here comes first, then the most recent unpacked one.
built=$cache/qt6-windows-$qt_version-built
if usable "$built"; then
  echo "$built"
  exit 0
fi
for candidate in $(ls -dt "$cache"/qt6-windows-$qt_version-*/qt6-windows 2>/dev/null); do
  if usable "$candidate"; then
    echo "$candidate"
    exit 0
  fi
done

if [ "$mode" != --build ]; then
  echo "qt-windows.sh: no Qt $qt_version for Windows: set QT_WINDOWS_PREFIX, put the prebuilt" \
    "tarball at $tarball, or build it here (about 40 CPU-minutes) with" \
    "'bash scripts/qt-windows.sh --build'" >&2
  exit 1
fi

bash "$root/scripts/qt-windows-build.sh" "$built" >&2
usable "$built"
echo "$built"
