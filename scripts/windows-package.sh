#!/usr/bin/env bash
# windows-package.sh BUILD: makes the Windows installer, BUILD/VarnelDialum-<version>-setup.exe
# (NSIS), and the portable copy, BUILD/VarnelDialum-<version>-portable.zip, from the Windows
# build's varnel-dialum.exe, the help document, the licence and the publisher's tools (ctxf.exe and
# dialum-db.exe, without their debugging sections; an installer component that is off unless chosen). The program goes in exactly as the
# build made it (its database is its last bytes). Both files come out byte for byte the same from
# the same build: every file they hold carries one fixed time, SOURCE_DATE_EPOCH or else the time
# of the last commit.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/bin/varnel-dialum.exe

if [ ! -f "$program" ]; then
  echo "windows-package.sh: $program is missing: the Windows build of the window needs a Qt for" \
    "Windows (bash scripts/qt-windows.sh says where it looks), then make windows" >&2
  exit 1
fi
command -v makensis >/dev/null || {
  echo "windows-package.sh: makensis is missing (apt-get install nsis)" >&2
  exit 1
}

version=$(sed -n 's/^project(VarnelDialum VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
icon=$build/src/app/varnel-dialum.ico
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}
installer=$build/VarnelDialum-$version-setup.exe
portable=$build/VarnelDialum-$version-portable.zip

stage=$build/windows-package
rm -rf "$stage"
mkdir -p "$stage"
cp "$program" "$stage/varnel-dialum.exe"
cp "$root/data/help/help.html" "$stage/help.html"
cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$icon" "$stage/VarnelDialum.ico"
# strip stamps the PE header with the present time unless SOURCE_DATE_EPOCH names one.
for tool in ctxf dialum-db; do
  SOURCE_DATE_EPOCH=$epoch x86_64-w64-mingw32-strip -o "$stage/$tool.exe" "$build/bin/$tool.exe"
done
# The licence as the installer shows it: a note in Russian, then the English text (UTF-8 with its
# mark, which tells NSIS the encoding).
{
  printf '\xEF\xBB\xBF'
  cat "$root/packaging/windows/licence-note-ru.txt" "$root/LICENSE"
} >"$stage/licence-page.txt"
# The picture of the first and last pages: the program's icon on its colours (164 x 314, as NSIS
# wants it).
rsvg-convert -w 96 -h 96 "$root/src/app/resources/icons/app.svg" -o "$stage/icon.png"
convert -size 164x314 gradient:'#3569cf'-'#123a8c' "$stage/icon.png" -gravity north \
  -geometry +0+48 -composite -type TrueColor BMP3:"$stage/wizard.bmp"
rm "$stage/icon.png"
touch -h -d "@$epoch" "$stage"/*

# Written under a temporary name and renamed when whole, so that a failed run leaves no
# half-written installer behind under the real name.
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$installer.partial" \
  "$root/packaging/windows/installer.nsi"
mv "$installer.partial" "$installer"

python3 - "$stage" "$portable.partial" "VarnelDialum-$version" "$epoch" <<'PY'
import os, sys, time, zipfile
stage, out, folder, epoch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
# ZIP keeps local times with two-second steps from 1980 on.
stamp = time.gmtime(max(epoch, 315532800))[:6]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for name in ("varnel-dialum.exe", "help.html", "LICENSE.txt", "ctxf.exe", "dialum-db.exe"):
        entry = zipfile.ZipInfo(f"{folder}/{name}", date_time=stamp)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.create_system = 0
        entry.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE, as Windows writes it
        with open(os.path.join(stage, name), "rb") as source:
            archive.writestr(entry, source.read(), compresslevel=9)
PY
mv "$portable.partial" "$portable"

echo "Windows installer: $installer ($(stat -c %s "$installer") bytes)"
echo "Portable copy: $portable ($(stat -c %s "$portable") bytes)"
