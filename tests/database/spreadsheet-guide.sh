#!/usr/bin/env bash
# The README's «From your spreadsheet to your own directory», run literally: the first sh block
# of that section is taken from README.md as it stands and run with the tools on PATH. Only the
# installed places are mapped to the build's (the help page, the program, which here is the
# start-up without the window, printing its rows). The template's example rows are the town.
# usage: spreadsheet-guide.sh README DIALUM_DB CTXF PROGRAM HELP_HTML WORK
set -euo pipefail
readme=$1 dialum_db=$2 ctxf=$3 program=$4 help=$5 work=$6
rm -rf "$work"
mkdir -p "$work/bin"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

ln -s "$dialum_db" "$work/bin/dialum-db"
ln -s "$ctxf" "$work/bin/ctxf"
awk '/^### From your spreadsheet to your own directory/ { section = 1; next }
     section && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" >"$work/steps.sh"
[ -s "$work/steps.sh" ] || fail "README has no sh block under «From your spreadsheet to your own directory»"
grep -q '^dialum-db import ' "$work/steps.sh" || fail "the README's steps do not import"
sed -i -e "s#/usr/share/doc/varnel-dialum/help.html#$help#g" \
       -e "s#/usr/bin/varnel-dialum#$program#g" "$work/steps.sh"

cd "$work"
PATH="$work/bin:$PATH" bash -euo pipefail steps.sh >steps.log 2>&1 || fail "a step failed: $(cat steps.log)"
grep -q 'wrote the tables to tables/ and the database files to out/' steps.log ||
  fail "import did not say what it wrote: $(cat steps.log)"

./my-varnel-dialum >rows.txt || fail "the program does not start with the new town"
[ "$(wc -l <rows.txt)" -eq 2 ] || fail "the program lists $(wc -l <rows.txt) rows, the sheet has 2"
grep -q 'ИВАНОВ И.П.' rows.txt || fail "the program does not list Иванов: $(cat rows.txt)"
echo "spreadsheet guide followed: $(wc -l <rows.txt) rows"
