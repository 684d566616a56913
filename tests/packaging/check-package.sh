#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks it without touching the system:
# the control fields, the file list, the desktop metadata, the manual pages, the tools run from an
# extracted copy, and the application's appended database surviving installation byte for byte.
set -euo pipefail

build_dir="" app_file="" source_dir="" app_id="" version="" programs="" icon_sizes="" archive=""
hardened=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2 ;;
    --source-dir) source_dir=$2 ;;
    --app-file) app_file=$2 ;;
    --app-id) app_id=$2 ;;
    --version) version=$2 ;;
    --programs) programs=$2 ;;
    --icon-sizes) icon_sizes=$2 ;;
    --archive) archive=$2 ;;
    --hardened) hardened=$2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
  shift 2
done
programs=${programs//;/ }
icon_sizes=${icon_sizes//;/ }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
has() { case " $programs " in *" $1 "*) return 0 ;; esac; return 1; }

trap 'echo "FAIL: the check itself stopped at line $LINENO" >&2' ERR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- the package --------------------------------------------------------------------------------
if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
mapfile -t debs < <(find "$work/out" -maxdepth 1 -name '*.deb')
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: expected one .deb, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "varnel-dialum_${version}_${arch}.deb" ] &&
  pass "file name $(basename "$deb")" || fail "unexpected file name $(basename "$deb")"

# --- control fields -----------------------------------------------------------------------------
field() { dpkg-deb --field "$deb" "$1"; }
expect_field() { # name, extended regular expression the value must match
  local value
  value=$(field "$1")
  if [[ "$value" =~ $2 ]]; then pass "$1: $value"; else fail "$1 is '$value', expected /$2/"; fi
}
expect_field Package '^varnel-dialum$'
# The version holds full stops and, with an edition, a plus sign: both literal in the pattern.
expect_field Version "^$(sed 's/[.+]/\\&/g' <<<"$version")$"
expect_field Architecture "^${arch}$"
expect_field Section '^utils$'
# The maintainer and the site are the edition's.
edition_value() { sed -n "s/^$1[[:space:]]*=[[:space:]]*//p" "$source_dir/data/edition.txt"; }
maintainer=$(edition_value maintainer)
homepage=$(edition_value homepage)
for pair in "Maintainer|$maintainer" "Homepage|$homepage"; do
  [ "$(field "${pair%%|*}")" = "${pair#*|}" ] && pass "${pair%%|*}: ${pair#*|}" ||
    fail "${pair%%|*} is '$(field "${pair%%|*}")', data/edition.txt says '${pair#*|}'"
done
expect_field Description '^telephone directory of a town and its district'
expect_field Installed-Size '^[0-9]+$'
if long=$(field Description | awk 'length > 80') && [ -n "$long" ]; then
  fail "Description has lines over 80 columns: $long"
fi
# Computed from the linked libraries, not written by hand: libc always, Qt when the window is in.
expect_field Depends '(^|, )libc6 \(>= [0-9.]+\)'
expect_field Depends '(^|, )libstdc\+\+6 \(>= [0-9.]+\)'
expect_field Depends '(^|, )qt6-qpa-plugins(,|$)'
expect_field Depends '(^|, )qt6-translations-l10n(,|$)'
if has varnel-dialum; then
  expect_field Depends '(^|, )libqt6widgets6 \(>= [0-9.~+a-z]+\)'
fi

# --- files in the package -----------------------------------------------------------------------
dpkg-deb --contents "$deb" | awk '{print $1 " " $NF}' >"$work/contents"
expect_entry() { # permissions prefix, path
  if grep -Eq "^$1[^ ]* \./usr/$2\$" "$work/contents"; then pass "contains /usr/$2"; else
    fail "missing /usr/$2 (or wrong mode, wanted $1)"
  fi
}
for p in $programs; do
  expect_entry '-rwxr-xr-x' "bin/$p"
  expect_entry '-rw-r--r--' "share/man/man1/$p.1.gz"
done
if has varnel-dialum; then
  expect_entry '-rw-r--r--' "share/applications/$app_id.desktop"
  expect_entry '-rw-r--r--' "share/metainfo/$app_id.metainfo.xml"
  expect_entry '-rw-r--r--' "share/icons/hicolor/scalable/apps/$app_id.svg"
  for s in $icon_sizes; do expect_entry '-rw-r--r--' "share/icons/hicolor/${s}x${s}/apps/$app_id.png"; done
fi
expect_entry '-rw-r--r--' "share/doc/varnel-dialum/README.md"
expect_entry '-rw-r--r--' "share/doc/varnel-dialum/help.html"
expect_entry '-rw-r--r--' "share/doc/varnel-dialum/copyright"
if grep -Ev ' \./usr(/|$)' "$work/contents" | grep -q .; then
  fail "files outside /usr: $(grep -Ev ' \./usr(/|$)' "$work/contents" | tr '\n' ' ')"
fi

# --- extracted copy -----------------------------------------------------------------------------
root="$work/root"
dpkg -x "$deb" "$root"
share="$root/usr/share"

# Desktop integration, with the application only.
check_desktop_integration() {
  desktop="$share/applications/$app_id.desktop"
  if desktop-file-validate "$desktop"; then pass "desktop entry validates"; else fail "desktop entry"; fi
  for key in "Exec=varnel-dialum" "Icon=$app_id" "Type=Application" "Terminal=false" \
             "X-GNOME-SingleWindow=true" "Comment\\[ru\\]=.+" "Comment=.+" "Categories=(.*;)?Office;.*"; do
    grep -Eq "^$key\$" "$desktop" && pass "desktop: $key" || fail "desktop entry lacks $key"
  done

  metainfo="$share/metainfo/$app_id.metainfo.xml"
  if appstreamcli validate --no-net "$metainfo" >"$work/validate.log" 2>&1; then
    pass "metainfo validates"
  else
    cat "$work/validate.log" >&2
    fail "metainfo does not validate"
  fi
  grep -q "<release version=\"$version\"" "$metainfo" && pass "metainfo release $version" ||
    fail "metainfo names no release $version"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" &&
    pass "metainfo launches the desktop entry" || fail "metainfo launchable"
  # The software centre's screenshots are the project's own, under the same file names, the
  # residential page first.
  local shots
  shots=$(grep -Eo '<image>[^<]*</image>' "$metainfo" | sed -E 's|<image>(.*)</image>|\1|')
  if [ -d "$source_dir/docs/screenshots" ] && ls "$source_dir"/docs/screenshots/*.png >/dev/null 2>&1; then
    [ -n "$shots" ] || fail "metainfo offers no screenshots though docs/screenshots has some"
    grep -Eq '<screenshot type="default">' "$metainfo" || fail "metainfo has no default screenshot"
  fi
  for url in $shots; do
    [[ "$url" == "${homepage}screenshots/"* ]] || fail "screenshot $url is not on the edition's site"
    [ -f "$source_dir/docs/screenshots/${url##*/}" ] && pass "metainfo screenshot ${url##*/}" ||
      fail "metainfo shows ${url##*/}, which docs/screenshots lacks"
  done

  for s in $icon_sizes; do
    png="$share/icons/hicolor/${s}x${s}/apps/$app_id.png"
    info=$(file -b "$png")
    [[ "$info" == "PNG image data, $s x $s, 8-bit/color RGBA"* ]] && pass "icon ${s}x$s" ||
      fail "icon ${s}x$s is: $info"
  done
}
if has varnel-dialum; then check_desktop_integration; fi

# The guide's pictures travel with it, so its links work in the installed copy too.
while read -r picture; do
  [ -z "$picture" ] && continue
  [ -f "$share/doc/varnel-dialum/$picture" ] && pass "guide picture $picture" ||
    fail "README.md shows $picture, which the package lacks"
done < <(grep -Eo '!\[[^]]*\]\([^)]+\)' "$source_dir/README.md" | sed -E 's/.*\(([^)]+)\)/\1/')

# Manual pages: well-formed roff, and every option the program's own help names is documented.
for page in $programs; do
  has $page || continue
  gz="$share/man/man1/$page.1.gz"
  gzip -t "$gz" || { fail "$page.1.gz is not gzip"; continue; }
  if warnings=$(zcat "$gz" | groff -k -man -Tutf8 -ww -z 2>&1) && [ -z "$warnings" ]; then
    pass "man $page formats cleanly"
  else
    fail "man $page: $warnings"
  fi
done

# The tools run from the extracted copy, with no library of the build tree behind them, and
# without debug sections.
bin="$root/usr/bin"
for p in $programs; do
  if readelf -d "$bin/$p" | grep -Eq 'RPATH|RUNPATH'; then fail "$p carries a run path"; fi
  if readelf -S "$bin/$p" | grep -q '\.debug_'; then fail "$p carries debug sections"; else
    pass "$p has no debug sections"
  fi
done
# Hardened as the distribution's own packages (optimised builds only).
if [ "$hardened" = 1 ]; then
  for p in $programs; do
    if bash "$source_dir/tests/packaging/check-hardening.sh" "$bin/$p"; then
      pass "$p is hardened"
    else
      fail "$p is not hardened"
    fi
  done
fi
grep -q '^License: Expat' "$share/doc/varnel-dialum/copyright" && pass "copyright names the MIT licence" ||
  fail "copyright file names no licence"
grep -Fqx "Upstream-Contact: $maintainer" "$share/doc/varnel-dialum/copyright" &&
  grep -Fqx "Source: $homepage" "$share/doc/varnel-dialum/copyright" &&
  pass "copyright names the edition's maintainer and site" ||
  fail "copyright does not name the maintainer and site of data/edition.txt"
if has varnel-dialum; then
  grep -q '<project_license>MIT</project_license>' "$share/metainfo/$app_id.metainfo.xml" &&
    pass "metainfo names the licence" || fail "metainfo names no project licence"
fi
# No dependency named twice.
dupes=$(field Depends | tr ',' '\n' | sed -E 's/^ *//; s/ .*//' | sort | uniq -d)
[ -z "$dupes" ] && pass "no dependency named twice" || fail "dependencies named twice: $dupes"
# Every job a tool's help lists has its own section in the manual page, and every option the help
# of the tool or of a job names is documented there; jobs are found in the help texts themselves,
# so a job added later without documentation is caught.
subcommands_of() { # help text -> the names listed under "Subcommands:"
  awk '/^Subcommands:/ {inside = 1; next} inside && /^  [^ ]/ {print $1} inside && /^[^ ]/ {inside = 0}' <<<"$1"
}
check_manual() { # program, subcommand words...
  local prog=$1
  shift
  local text man missing="" opt sub
  if ! text=$("$bin/$prog" "$@" --help 2>&1); then
    fail "$prog $* --help: $text"
    return
  fi
  man=$(zcat "$share/man/man1/$prog.1.gz" | sed 's/\\-/-/g; s/\\f[BIRP]//g')
  local subs
  subs=$(subcommands_of "$text")
  # A group of jobs (payload wrap, payload unwrap) is documented through its members.
  if [ $# -gt 0 ] && [ -z "$subs" ] && ! grep -Eq "^\.SS \"?$prog $*\"?\$" <<<"$man"; then
    fail "man $prog has no section for '$*'"
  fi
  for opt in $(grep -Eo -- '(^|[ ,[])--?[A-Za-z][A-Za-z0-9-]*' <<<"$text" |
    grep -Eo -- '--?[A-Za-z][A-Za-z0-9-]*' | sort -u); do
    case "$opt" in -h | --help) continue ;; esac
    grep -Eq -- "(^|[^A-Za-z0-9-])$opt([^A-Za-z0-9-]|\$)" <<<"$man" || missing+=" $opt"
  done
  [ -z "$missing" ] && pass "man $prog documents: $prog $*" || fail "man $prog lacks${missing} (from $prog $* --help)"
  while read -r sub; do
    if [ -n "$sub" ]; then check_manual "$prog" "$@" "$sub"; fi
  done <<<"$subs"
}
for p in ctxf dialum-db; do
  if has $p; then check_manual $p; fi
done

# --- the database still rides on the installed application ---------------------------------------
if has varnel-dialum; then
  built=$app_file
  cmp -s "$built" "$bin/varnel-dialum" && pass "packaged varnel-dialum is the stripped file byte for byte" ||
    fail "packaged varnel-dialum differs from $built"
  # The application still loads its payload, through the loading sequence it runs at start.
  if has dialum-db && "$bin/dialum-db" payload info "$bin/varnel-dialum" >"$work/info.log" 2>&1; then
    pass "installed varnel-dialum loads its payload"
  else
    cat "$work/info.log" >&2
    fail "installed varnel-dialum does not load its payload"
  fi
  if [ -f "$archive" ] && has dialum-db && has ctxf; then
    # The program names the room it was built with; the archive it carries may be smaller.
    if "$bin/dialum-db" payload unwrap "$bin/varnel-dialum" "$work/db.ctxf" \
      >"$work/unwrap.log" 2>&1 && "$bin/ctxf" t "$work/db.ctxf" >"$work/test.log" 2>&1 &&
      cmp -s "$work/db.ctxf" "$archive"; then
      pass "payload unwraps to the built archive, which tests good"
    else
      cat "$work/unwrap.log" "$work/test.log" 2>/dev/null >&2 || true
      fail "payload of the packaged varnel-dialum is damaged"
    fi
  else
    fail "cannot check the payload: need the built --archive and both tools"
  fi

  # An install with --strip must leave it alone as well.
  cmake --install "$build_dir" --prefix "$work/stripped" --strip >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install --strip failed"; }
  cmp -s "$built" "$work/stripped/bin/varnel-dialum" && pass "--strip leaves varnel-dialum whole" ||
    fail "cmake --install --strip changed varnel-dialum"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all package checks passed"
