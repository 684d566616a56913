#!/usr/bin/env bash
# configure-windows.sh BUILD HOST_BIN [CMAKE_ARG...]: configures the Windows cross build in BUILD,
# with the native dialum-db and ctxf of HOST_BIN. With a Qt for Windows (scripts/qt-windows.sh)
# the window and its tests join the build; without one they are left out with a message, except
# in CI (CI=true), where Qt is built here when it is nowhere to be found. dialum-db's workbook
# libraries come from scripts/windows-libs.sh.
set -euo pipefail
build=$1
host_bin=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
own_toolchain=$root/cmake/MinGW-w64.cmake

if prefix=$(bash "$root/scripts/qt-windows.sh" --find); then
  :
elif [ "${CI:-}" = "true" ]; then
  prefix=$(bash "$root/scripts/qt-windows.sh" --build)
else
  prefix=
  echo "SKIPPED: the Windows build leaves out the window (varnel-dialum.exe) and its tests:" \
    "no Qt for Windows here (see the message above); the core and the tools are built." >&2
fi

if [ -n "$prefix" ]; then
  toolchain=$prefix/lib/cmake/Qt6/qt.toolchain.cmake
  qt_args=(-DQT_CHAINLOAD_TOOLCHAIN_FILE="$own_toolchain" -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DVD_BUILD_APP=ON)
else
  toolchain=$own_toolchain
  qt_args=()
fi

# CMake reads the toolchain only when a build folder is first configured: a folder made with the
# other one (Qt found since, or gone) starts again. Its Wine prefix stays.
cache=$build/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$cache" \
  && ! grep -qxF "CMAKE_TOOLCHAIN_FILE:UNINITIALIZED=$toolchain" "$cache"; then
  echo "configure-windows.sh: $build was configured with another toolchain; configuring anew" >&2
  rm -rf "$cache" "$build/CMakeFiles"
fi

# The zip and XML libraries for dialum-db's workbooks, built once per machine from Debian's sources.
# Where they cannot be had (no way to Debian's archive) dialum-db.exe reads CSV only, except in CI.
if ! libs_prefix=$(bash "$root/scripts/windows-libs.sh"); then
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  libs_prefix=
  echo "SKIPPED: dialum-db.exe reads CSV only: zlib, libzip and libxml2 for Windows could not be" \
    "built (see the message above); 'bash scripts/windows-libs.sh' tries again." >&2
fi

# A folder configured before with the same toolchain and tools checks its CMake files itself when
# it builds; only new arguments or another libraries folder configure it again.
if [ $# -eq 0 ] && [ -f "$build/build.ninja" ] && [ -f "$cache" ] \
  && grep -qxF "VD_HOST_TOOLS_DIR:PATH=$host_bin" "$cache" \
  && grep -qxF "VD_WINDOWS_LIBS_PREFIX:PATH=$libs_prefix" "$cache"; then
  exit 0
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVD_HOST_TOOLS_DIR="$host_bin" \
  -DVD_WINDOWS_LIBS_PREFIX="$libs_prefix" "${qt_args[@]}" "$@"
