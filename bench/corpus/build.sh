#!/usr/bin/env bash
# Builds the compression corpus from Debian packages (downloaded with `apt-get download`, unpacked
# with `dpkg-deb`, never installed) and from seeded synthetic shapes. Every kind of input has a
# tuned half, which the packer's choices may be fitted to, and a held-out half, which only checks
# them: `tuned/` and `held/`. The package versions used are written to `versions.txt`.
#
# Usage: bash bench/corpus/build.sh CORPUS_DIR
#   Nothing to do when CORPUS_DIR holds a corpus of this version; an older one is built anew.
set -euo pipefail

# Raised whenever the inputs change, so that a corpus built by an older script is replaced.
version="corpus 2"
corpus=${1:?usage: build.sh CORPUS_DIR}
if [[ -s "$corpus/versions.txt" ]]; then
  [[ "$(head -n 1 "$corpus/versions.txt")" == "$version" ]] && exit 0
# Only a corpus of ours is ever replaced.
elif [[ -e "$corpus" ]] && [[ -n "$(ls -A "$corpus" 2>/dev/null)" ]]; then
  echo "build.sh: $corpus exists and is not a corpus; give an empty or new directory" >&2
  exit 1
fi

packages=(
  python3.11-doc       # English: the language's documentation sources (tuned)
  developers-reference # English: the distribution's developer manual (held out)
  debian-policy        # English: the distribution's policy manual (held out)
  manpages-ru          # Russian manual pages (section 7 tuned, the other sections held out)
  fortunes-ru          # Russian prose: short stories and sayings (every other file held out)
  linux-libc-dev       # C headers (tuned)
  libstdc++-12-dev     # C++ headers (held out)
  libqt6core6 cmake libsqlite3-0 # machine code, 1.4 to 9 MB (tuned)
  libqt6widgets6 git libstdc++6  # machine code, 2 to 7.5 MB (held out)
)

for tool in apt-get dpkg-deb iconv openssl tar; do
  command -v "$tool" >/dev/null || { echo "build.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
rm -rf "$corpus.new"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debs" "$work/x" "$corpus.new/tuned" "$corpus.new/held"
echo "$version" >"$corpus.new/versions.txt.tmp"
(cd "$work/debs" && apt-get download -q "${packages[@]}" >/dev/null 2>&1) || {
  echo "build.sh: apt-get download failed (run apt-get update first?)" >&2
  exit 1
}
for deb in "$work"/debs/*.deb; do
  name=$(dpkg-deb -f "$deb" Package)
  dpkg-deb -x "$deb" "$work/x/$name"
  echo "$name $(dpkg-deb -f "$deb" Version)" >>"$corpus.new/versions.txt.tmp"
done
x="$work/x"
tuned="$corpus.new/tuned"
held="$corpus.new/held"

# Files in a stable order, concatenated.
joined() { find "$@" -type f -print0 | LC_ALL=C sort -z | xargs -0 cat; }
# The first N bytes of the input; the rest is drained so that no writer dies of a closed pipe.
first() { head -c "$1"; cat >/dev/null; }
# A tar whose bytes do not depend on the unpacking time or the owner.
stable_tar() {
  local dir=$1 out=$2
  shift 2
  tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -cf "$out" -C "$dir" "$@"
}

# English prose: reStructuredText sources of manuals. The held-out half takes other chapters of
# the language's manual and two manuals by other authors.
py="$x/python3.11-doc/usr/share/doc/python3.11/html/_sources"
joined "$py/library" "$py/reference" "$py/tutorial" | first 4000000 >"$tuned/english-pydoc.txt"
{
  joined "$py/howto" "$py/faq" "$py/whatsnew" | first 2000000
  joined "$x/developers-reference/usr/share/developers-reference/_sources"
  joined "$x/debian-policy/usr/share/doc/debian-policy/policy.html/_sources"
} >"$held/english-manuals.txt"

# Russian prose: manual pages in Windows-1251, as they would travel on that platform.
ru="$x/manpages-ru/usr/share/man/ru"
find "$ru/man7" -name '*.gz' -print0 | LC_ALL=C sort -z | xargs -0 zcat |
  iconv -c -f UTF-8 -t WINDOWS-1251 >"$tuned/russian-man7.txt"
find "$ru" -name '*.gz' ! -path '*/man7/*' -print0 | LC_ALL=C sort -z | xargs -0 zcat |
  iconv -c -f UTF-8 -t WINDOWS-1251 >"$held/russian-man-other.txt"

# Russian prose without markup: the sayings and stories of the fortune files, alternately to the
# two halves, in Windows-1251 as well.
fortunes="$x/fortunes-ru/usr/share/games/fortunes/ru"
find "$fortunes" -type f ! -name '*.dat' -print0 | LC_ALL=C sort -z >"$work/fortunes"
every_other() { tr '\0' '\n' <"$work/fortunes" | awk -v r="$1" 'NR % 2 == r' | tr '\n' '\0' |
  xargs -0 cat | iconv -c -f UTF-8 -t WINDOWS-1251; }
every_other 1 >"$tuned/russianprose-fortunes.txt"
every_other 0 >"$held/russianprose-fortunes.txt"

# Source code: header trees as tars.
stable_tar "$x/linux-libc-dev/usr/include" "$tuned/headers-linux.tar" .
stable_tar "$x/libstdc++-12-dev/usr/include" - . | first 6000000 >"$held/headers-libstdcxx.tar"

# Machine code: shared libraries and executables of several sizes.
lib=usr/lib/x86_64-linux-gnu
cp "$x/libqt6core6/$lib"/libQt6Core.so.6.* "$tuned/x86-libQt6Core.so"
cp "$x/cmake/usr/bin/cmake" "$tuned/x86-cmake"
cp "$x/libsqlite3-0/$lib"/libsqlite3.so.0.* "$tuned/x86-libsqlite3.so"
cp "$x/libqt6widgets6/$lib"/libQt6Widgets.so.6.* "$held/x86-libQt6Widgets.so"
cp "$x/git/usr/bin/git" "$held/x86-git"
cp "$x/libstdc++6/$lib"/libstdc++.so.6.* "$held/x86-libstdcxx.so"

# Long repeats: seeded random bytes, so that only repeats can be gained.
random() { head -c "$2" /dev/zero | openssl enc -aes-128-ctr -nosalt -pbkdf2 -pass "pass:$1" 2>/dev/null; }
repeat() { local n=$1 f=$2; for ((i = 0; i < n; i++)); do cat "$f"; done; }
random a 524288 >"$work/r512k"
repeat 20 "$work/r512k" >"$tuned/repeat-512k-x20.bin"
random b 262144 >"$work/r256k"
repeat 16 "$work/r256k" >"$held/repeat-256k-x16.bin"
# Repeats farther apart than the repeat table reaches: 1.5 MiB of fresh bytes between copies.
random c 65536 >"$work/r64k"
for s in d e; do
  cat "$work/r64k"
  random "$s" 1572864
done >"$held/repeat-64k-far.bin"
# Prose repeated: the model sees the copies too, the repeat table shortens them.
head -c 524288 "$tuned/english-pydoc.txt" >"$work/p512k"
repeat 6 "$work/p512k" >"$tuned/repeat-prose-x6.txt"

mv "$corpus.new/versions.txt.tmp" "$corpus.new/versions.txt"
rm -rf "$corpus"
mv "$corpus.new" "$corpus"
