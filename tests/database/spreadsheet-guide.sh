#!/usr/bin/env bash
# The README's «From your spreadsheet to your own directory», run literally: its sh blocks are
# taken from README.md as they stand and run with the tools on PATH. Only the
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
# The section's sh blocks: the first makes the program with the one command, the second goes
# step by step from the same sheets.
awk -v out="$work/steps" '/^### From your spreadsheet to your own directory/ { section = 1; next }
     section && /^### / { exit }
     section && /^```sh$/ { inside = 1; block++; next }
     inside && /^```$/ { inside = 0; next }
     inside { print >(out block ".sh") }' "$readme"
[ -s "$work/steps1.sh" ] || fail "README has no sh block under «From your spreadsheet to your own directory»"
[ -s "$work/steps2.sh" ] || fail "README has no step-by-step sh block in that section"
grep -q '^dialum-db edition ' "$work/steps1.sh" || fail "the README's steps do not use dialum-db edition"
grep -q '^dialum-db import ' "$work/steps2.sh" || fail "the README's step-by-step block does not import"
sed -i -e "s#/usr/share/doc/varnel-dialum/help.html#$help#g" \
       -e "s#/usr/bin/varnel-dialum#$program#g" "$work/steps1.sh" "$work/steps2.sh"

lists_the_sheet() {  # PROGRAM
  "$1" >rows.txt || fail "$1 does not start with the new town"
  [ "$(wc -l <rows.txt)" -eq 2 ] || fail "$1 lists $(wc -l <rows.txt) rows, the sheet has 2"
  grep -q 'ИВАНОВ И.П.' rows.txt || fail "$1 does not list Иванов: $(cat rows.txt)"
}

cd "$work"
PATH="$work/bin:$PATH" bash -euo pipefail steps1.sh >steps.log 2>&1 || fail "a step failed: $(cat steps.log)"
grep -q 'embed: wrote my-varnel-dialum, the program for Новоград, edition 2027.1' steps.log ||
  fail "edition did not say what it wrote: $(cat steps.log)"
lists_the_sheet ./my-varnel-dialum
mv my-varnel-dialum one-command
PATH="$work/bin:$PATH" bash -euo pipefail steps2.sh >steps.log 2>&1 || fail "a step failed: $(cat steps.log)"
grep -q 'wrote the tables to tables/ and the database files to out/' steps.log ||
  fail "import did not say what it wrote: $(cat steps.log)"
lists_the_sheet ./my-varnel-dialum
[ "$(./my-varnel-dialum --version)" = "$(./one-command --version)" ] ||
  fail "the two ways name different editions"
echo "spreadsheet guide followed: $(wc -l <rows.txt) rows"
