#!/usr/bin/env bash
# dialum-db edition, as a publisher runs it: the sheets become a program that names the new town
# and edition and carries the very database files that the separate steps (import --compile) make,
# with the help page of the program it was made from. A step that fails is named, and leaves
# nothing at the output (an older program there stays as it was) and no temporary beside it.
# usage: edition-command.sh DIALUM_DB CTXF PROGRAM SHEETS_DIR WORK
set -euo pipefail
dialum_db=$1 ctxf=$2 program=$3 fixtures=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$dialum_db" template sheets >/dev/null
residents=sheets/sheet-residents.csv organisations=sheets/sheet-organisations.csv

# The one command.
mkdir mine
"$dialum_db" edition "$residents" "$organisations" --program "$program" --town 'Новоград' \
  --edition 2027.1 -o mine/my-varnel-dialum >edition.log 2>&1 || fail "edition: $(cat edition.log)"
[ -x mine/my-varnel-dialum ] || fail "the program written is not executable"
mine/my-varnel-dialum --version | grep -q '(Новоград, edition 2027.1)$' ||
  fail "the program does not name the new edition: $(mine/my-varnel-dialum --version)"
[ "$(mine/my-varnel-dialum | wc -l)" -eq 2 ] || fail "the program does not list the sheet's 2 rows"

# The separate steps give the same database files; the help page is the program's own.
"$dialum_db" import -q "$residents" "$organisations" tables --compile separate
"$dialum_db" payload unwrap mine/my-varnel-dialum carried.cxf
"$ctxf" x -q carried.cxf -o carried >/dev/null
"$dialum_db" payload unwrap "$program" shipped.cxf
"$ctxf" x -q shipped.cxf -o shipped >/dev/null
for file in indices.vdb flat.vdb org.vdb; do
  cmp -s "separate/$file" "carried/$file" || fail "$file differs from what import --compile makes"
done
cmp -s shipped/help.chm carried/help.chm || fail "help.chm is not the one the program carries"
printf 'town = Новоград\nedition = 2027.1\n' | cmp -s - carried/edition.txt ||
  fail "edition.txt: $(cat carried/edition.txt)"
"$ctxf" t -q carried.cxf >/dev/null || fail "the carried archive does not test good"

# One workbook that holds both sheets is named once; its warnings end the run with 2.
if [ -e "$fixtures/clerk-book.xlsx" ] && "$dialum_db" import --help | grep -q xlsx; then
  status=0
  "$dialum_db" edition -q "$fixtures/clerk-book.xlsx" --program "$program" --town 'Красносельск' \
    --edition 7 -o book-program 2>book.log || status=$?
  [ "$status" -eq 2 ] || fail "one workbook: status $status, not 2: $(cat book.log)"
  ./book-program --version | grep -q '(Красносельск, edition 7)$' || fail "one workbook: not named"
fi

# Failing steps. Each leaves the older program at the output as it was, and nothing else behind.
printf 'Телефон;Фамилия;Инициалы;Населённый пункт;Улица;Дом\n2-3x-56;Иванов;И.П.;Варнел;ул. Ленина;12\n' \
  >bad-residents.csv
printf 'Телефон;Фамилия;Инициалы;Населённый пункт;Улица;Дом;Квартира\n2-34-56;Иванов;И.П.;Варнел;ул. Ленина;12;0\n' \
  >warned-residents.csv
cp "$ctxf" not-a-carrier
mkdir old
printf 'old' >old/my-program
fails() {  # STEP STATUS ARGUMENTS...
  local step=$1 expected=$2 status=0
  shift 2
  "$dialum_db" edition "$@" -o old/my-program >failed.log 2>&1 || status=$?
  [ "$status" -eq "$expected" ] || fail "$step: status $status, not $expected: $(cat failed.log)"
  if [ -n "$step" ]; then
    grep -q "the $step step failed: .*; nothing was written to old/my-program" failed.log ||
      fail "$step: the step is not named: $(cat failed.log)"
  fi
  [ "$(cat old/my-program)" = old ] || fail "$step: the older program was replaced"
  [ "$(ls -A old)" = my-program ] || fail "$step: left behind: $(ls -A old)"
}
town=(--town Новоград --edition 2027.1)
fails import 1 bad-residents.csv "$organisations" --program "$program" "${town[@]}"
fails import 1 warned-residents.csv "$organisations" --program "$program" "${town[@]}" --strict
grep -q 'warnings, which --strict makes errors' failed.log || fail "--strict: $(cat failed.log)"
fails 'help page' 1 "$residents" "$organisations" --program not-a-carrier "${town[@]}"
fails embed 1 "$residents" "$organisations" --program not-a-carrier --help-page shipped/help.chm \
  "${town[@]}"
fails '' 3 "$residents" "$organisations" --program "$program" --town '' --edition 2027.1
fails '' 3 "$residents" "$organisations" --program "$program" --town Новоград --edition $'1\n2'
grep -q 'a line of UTF-8 text' failed.log || fail "a bad edition is not explained: $(cat failed.log)"
fails '' 3 "$residents" --program "$program" "${town[@]}"
grep -q "name the residents' and the organisations' sheets" failed.log ||
  fail "one CSV sheet is not explained: $(cat failed.log)"
echo "edition command: $(wc -c <carried.cxf)-byte archive, same database as import --compile"
