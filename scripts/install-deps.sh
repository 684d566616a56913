#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the fuzzers need.
# Does nothing when all of them are already there.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build make pkg-config git ccache
  # the native trees link with lld (the default linker is used where it is missing)
  lld
  # core tests, benchmarks, command-line tools
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  # dialum-db import reads .xlsx and .ods workbooks: a zip reader and an XML parser
  libzip-dev libxml2-dev
  # the window
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev qt6-translations-l10n
  # headless window tests and screenshots; fonts that render Cyrillic
  xvfb xauth xdotool x11-utils imagemagick openbox fonts-dejavu-core fonts-liberation2
  # the window under a real screen reader: Orca, the accessibility bus, the speech service
  orca at-spi2-core speech-dispatcher python3-speechd
  # fuzzing; the format check
  clang libclang-rt-14-dev clang-format
  # the Windows build (MinGW-w64, posix thread model) and its tests under Wine
  g++-mingw-w64-x86-64-posix wine64
  # the Russian locale that the console tests run Wine in (made from its sources when missing)
  locales
  # Wine's own fonts, so that the Windows window stage draws the faces Windows users have
  fonts-wine
  # the Windows installer
  nsis
  # benchmark peers and inputs
  libsqlite3-dev bzip2 xz-utils zstd brotli fortunes-ru openssl
  # packaging and desktop metadata
  dpkg-dev file appstream desktop-file-utils librsvg2-bin groff-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
