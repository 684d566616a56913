#!/usr/bin/env bash
# qt-windows-build.sh PREFIX [--configure-only]: builds Qt 6.4.2 for 64-bit Windows, static, from
# Debian 12's qt6-base source package, and installs it into PREFIX (scripts/qt-windows.sh calls it
# when no Qt for Windows is to be had otherwise). About 1,100 build steps, 40 CPU-minutes on two
# cores. The source is fetched through a sources list of our own: the system's apt configuration
# and its package lists are left as they are. --configure-only stops after Qt's configuration
# (a check of this script that takes minutes instead of an hour) and removes what it made.
set -euo pipefail

prefix=$1
configure_only=${2:-}
qt_version=6.4.2
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
mirror=${QT_WINDOWS_DEBIAN_MIRROR:-http://deb.debian.org/debian}
work=$(dirname "$prefix")/qt6-windows-$qt_version-work
rm -rf "$work"
mkdir -p "$work"
# A failed build leaves its folder, to read the error in and to carry on from by hand
# (cmake --build "$work/build"); the next run of this script starts afresh.
trap 'status=$?; if [ $status -eq 0 ]; then rm -rf "$work"; fi' EXIT

# shellcheck source=scripts/debian-source.sh
source "$root/scripts/debian-source.sh"
fetch_debian_sources "$work" "$mirror" qt6-base
source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
if [ -z "$source_dir" ] || ! grep -q "set(QT_REPO_MODULE_VERSION \"$qt_version\")" "$source_dir/.cmake.conf"; then
  echo "qt-windows-build.sh: Debian's qt6-base source is not Qt $qt_version" >&2
  exit 1
fi

# Our changes to Qt's source, each explained in its header. A patch that does not apply (another
# Debian revision moved the code) stops the build: a prefix without it would look finished but
# behave as the unpatched one.
for qt_patch in "$root"/scripts/qt-windows-patches/*.patch; do
  if ! patch -p1 --forward --silent -d "$source_dir" <"$qt_patch"; then
    echo "qt-windows-build.sh: $(basename "$qt_patch") does not apply to $(basename "$source_dir")" >&2
    exit 1
  fi
done

# The MinGW-w64 compilers with POSIX threads, as the prebuilt copy was made.
cat >"$work/mingw-w64.cmake" <<'CMAKE'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
CMAKE

# What the program never uses, left out of the static libraries (each one a size the .exe would
# carry otherwise). Kept although unused by name: what the file dialog, the message box, the combo
# box, the help browser and the style build on (splitter, tree and list views, the file system
# model, spin boxes, the slider that scroll bars and so every scrolled view are built on, the XPM
# images of the standard icons), and the local socket of the single
# instance; the tool bar and the menu bar (and the main window a tool bar needs), whose headers
# Qt's own compatibility code includes whatever the features say, and the input dialog, which the
# Windows style includes likewise, and the tab bar and tab widget, which the Windows styles use
# without asking for them.
unused_features=()
for feature in \
  treewidget listwidget tablewidget commandlinkbutton datetimeedit calendarwidget splashscreen \
  lcdnumber fontcombobox toolbox dockwidget mdiarea statusbar \
  progressbar progressdialog dial graphicsview graphicseffect syntaxhighlighter \
  keysequenceedit colordialog fontdialog errormessage wizard columnview \
  datawidgetmapper undoview undocommand undostack undogroup scroller \
  movie pdf textodfwriter textmarkdownreader textmarkdownwriter sessionmanager systemtrayicon \
  imageformat_ppm imageformat_xbm gif \
  http networkproxy socks5 networkdiskcache dnslookup udpsocket dtls ocsp sctp gssapi \
  topleveldomain networklistmanager brotli; do
  unused_features+=("-DFEATURE_$feature=OFF")
done

# Static, release; SQL, D-Bus, Vulkan, print support and SSL off, every third-party library Qt's
# own; no tablet events, whose header the source package leaves out. OpenGL stays at its dynamic
# default: the Windows platform plugin of this version needs it.
cmake -S "$source_dir" -B "$work/build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$work/mingw-w64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX=/opt/qt6-windows \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_openssl=OFF -DFEATURE_ssl=OFF \
  -DFEATURE_schannel=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_icu=OFF \
  -DFEATURE_zstd=OFF -DFEATURE_sql_sqlite=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_accessibility=ON "${unused_features[@]}"
if [ "$configure_only" = --configure-only ]; then
  echo "qt-windows-build.sh: Qt $qt_version for Windows configured in $work/build; nothing built" >&2
  exit 0
fi

cmake --build "$work/build" -j "$jobs"
# Installed beside the prefix and renamed when whole, so an interrupted install is never taken for
# a finished one (Qt's CMake files find their prefix relative to themselves).
rm -rf "$prefix" "$prefix.partial"
cmake --install "$work/build" --prefix "$prefix.partial"
# The prefix keeps the patches it was built with: the window stage asks it whether this Qt places
# raster windows without Direct3D (scripts/test-windows-window.sh).
mkdir -p "$prefix.partial/patches"
cp "$root"/scripts/qt-windows-patches/*.patch "$prefix.partial/patches/"
mv "$prefix.partial" "$prefix"
echo "qt-windows-build.sh: Qt $qt_version for Windows installed in $prefix" >&2
