#!/usr/bin/env bash
# windows-libs.sh: prints the prefix of zlib, libzip and libxml2 for 64-bit Windows (MinGW-w64),
# static, with which the Windows dialum-db reads .xlsx and .ods workbooks as the Linux one does.
# They are built from Debian 12's source packages, the same versions the Linux build links, once
# per machine into the cache (about a minute and a half of CPU on two cores); later builds take
# the cached copy. The sources come through a sources list of our own: the system's apt
# configuration and its package lists are left as they are. Every message goes to standard error;
# standard output carries the prefix alone.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
mirror=${WINDOWS_LIBS_DEBIAN_MIRROR:-http://deb.debian.org/debian}
jobs=${JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/varnel-dialum
# The copy is named after the checksum of this script and of the fetching it sources: a change of
# versions, options or sources builds anew beside the old copy instead of taking it.
sum=$(cat "$root/scripts/windows-libs.sh" "$root/scripts/debian-source.sh" | sha256sum | cut -c1-16)
prefix=$cache/windows-libs-$sum
usable() {
  [ -f "$1/lib/libz.a" ] && [ -f "$1/lib/libzip.a" ] && [ -f "$1/lib/libxml2.a" ] \
    && [ -f "$1/include/zip.h" ] && [ -f "$1/include/libxml2/libxml/xmlreader.h" ]
}

mkdir -p "$cache"
# Another build may be making the same copy: one does it, the other waits and takes it.
exec 9>"$cache/windows-libs.lock"
flock 9
if usable "$prefix"; then
  echo "$prefix"
  exit 0
fi

echo "windows-libs.sh: building zlib, libzip and libxml2 for Windows into $prefix" >&2
work=$prefix.work
rm -rf "$work" "$prefix.partial"
mkdir -p "$work" "$prefix.partial"
trap 'rm -rf "$work" "$prefix.partial"' EXIT

# shellcheck source=scripts/debian-source.sh
source "$root/scripts/debian-source.sh"
fetch_debian_sources "$work" "$mirror" zlib libzip libxml2
# source_of PACKAGE VERSION: the unpacked source folder, which must be of the expected version.
source_of() {
  local dir
  dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-$2*" | head -n 1)
  if [ -z "$dir" ]; then
    echo "windows-libs.sh: Debian's $1 source is not version $2" >&2
    exit 1
  fi
  echo "$dir"
}
zlib_source=$(source_of zlib 1.2.13)
libzip_source=$(source_of libzip 1.7.3)
libxml2_source=$(source_of libxml2 2.9.14)

out=$prefix.partial
cc=x86_64-w64-mingw32-gcc-posix
cat >"$work/mingw-w64.cmake" <<CMAKE
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $cc)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH $out /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
CMAKE

# zlib: Debian's source leaves out the Windows makefiles, and the library is its top-level C files.
mkdir -p "$work/zlib" "$out/lib" "$out/include"
for file in "$zlib_source"/*.c; do
  "$cc" -O2 -c "$file" -o "$work/zlib/$(basename "$file" .c).o"
done
x86_64-w64-mingw32-ar rcs "$out/lib/libz.a" "$work"/zlib/*.o
cp "$zlib_source/zlib.h" "$zlib_source/zconf.h" "$out/include/"

cmake_build() {
  local name=$1 source=$2
  shift 2
  cmake -S "$source" -B "$work/$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$work/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 \
    && cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 \
    && cmake --install "$work/$name" >>"$work/$name.log" 2>&1 \
    || {
      tail -n 40 "$work/$name.log" >&2
      echo "windows-libs.sh: $name did not build" >&2
      exit 1
    }
}

# libzip: reading and writing plain zip archives, no encryption and no other compressors.
cmake_build libzip "$libzip_source" \
  -DZLIB_LIBRARY="$out/lib/libz.a" -DZLIB_INCLUDE_DIR="$out/include" \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

# libxml2: the parser as Linux has it, less the network (FTP, HTTP), loadable modules and every
# outside library. Without iconv it reads UTF-8, UTF-16 and Latin-1, which is what workbooks hold.
cmake_build libxml2 "$libxml2_source" \
  -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF \
  -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF \
  -DLIBXML2_WITH_FTP=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_MODULES=OFF

if ! usable "$out"; then
  echo "windows-libs.sh: the build left no complete prefix in $out" >&2
  exit 1
fi
# Renamed only when whole, so that an interrupted build is never taken for a finished one.
rm -rf "$prefix"
mv "$out" "$prefix"
echo "windows-libs.sh: zlib, libzip and libxml2 for Windows are in $prefix" >&2
echo "$prefix"
