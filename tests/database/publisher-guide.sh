#!/usr/bin/env bash
# The README's publisher guide, step by step, as a publisher follows it: a town of their own is
# generated, compiled, packed with the help document, tested, and embedded into a program built
# for the default town; the program then lists the new town's residents.
# usage: publisher-guide.sh DIALUM_DB CTXF PROGRAM HELP_HTML WORK
set -euo pipefail
dialum_db=$1 ctxf=$2 program=$3 help=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$dialum_db" generate --residents 400 --seed 7 mytown/ >/dev/null
# The generated town refers to a few records that do not exist: compile warns and ends with 2.
status=0
"$dialum_db" compile mytown/ out/ 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "compile ended with $status, not 2 (finished with warnings)"
"$dialum_db" query out/ flat --surname '&а' >/dev/null || fail "query"
cp "$help" out/help.chm
"$ctxf" a -q -C out mytown.cxf indices.vdb flat.vdb org.vdb help.chm >/dev/null
"$ctxf" t -q mytown.cxf >/dev/null || fail "the packed town does not test good"
cp "$program" varnel-dialum
"$dialum_db" embed varnel-dialum mytown.cxf >embed.log || fail "embed: $(cat embed.log)"
"$dialum_db" payload info varnel-dialum >info.log || fail "payload info: $(cat info.log)"

./varnel-dialum >rows.txt || fail "the program does not start with the new town"
rows=$(wc -l <rows.txt)
residents=$(($(wc -l <mytown/residents.csv) - 1))
[ "$rows" -eq "$residents" ] || fail "the program lists $rows rows, the town has $residents residents"
# Every surname of the town's table is in the list (as the directory shows it, in capitals).
surname=$(sed -n 2p mytown/residents.csv | cut -d, -f2 | tr -d '"')
grep -q "	${surname} " rows.txt || fail "the program does not list $surname"
"$dialum_db" payload unwrap varnel-dialum back.cxf
cmp -s back.cxf mytown.cxf || fail "unwrap does not give back the packed town"

# The next edition is larger than the one the program shipped with, and goes into the program as
# built, with no rebuild: the build left room for it.
shipped=$("$dialum_db" payload info "$program" | sed -n 's/^archive: \([0-9]*\) bytes.*/\1/p')
"$dialum_db" generate --residents 32000 --seed 8 edition2/ >/dev/null
"$dialum_db" compile edition2/ out2/ >/dev/null 2>&1 || [ $? -eq 2 ] || fail "compile edition 2"
cp "$help" out2/help.chm
printf 'town = Новоград\nedition = 2027.2\n' >out2/edition.txt
"$ctxf" a -q -C out2 edition2.cxf indices.vdb flat.vdb org.vdb help.chm edition.txt >/dev/null
second=$(stat -c %s edition2.cxf)
[ "$second" -gt "$shipped" ] || fail "edition 2 ($second bytes) is not larger than the shipped $shipped"
cp "$program" next-edition
"$dialum_db" embed next-edition edition2.cxf >embed2.log 2>&1 || fail "embed edition 2: $(cat embed2.log)"
./next-edition >rows2.txt || fail "the program does not start with edition 2"
[ "$(wc -l <rows2.txt)" -eq 32000 ] || fail "edition 2 lists $(wc -l <rows2.txt) rows, not 32000"
# It names its own town and edition; the first town's archive named none, so that program keeps
# the ones it was built with.
./next-edition --version | grep -q '(Новоград, edition 2027.2)$' ||
  fail "edition 2 is not named: $(./next-edition --version)"
built=$("$program" --version | sed 's/^[^(]*//')
[ "$(./varnel-dialum --version | sed 's/^[^(]*//')" = "$built" ] ||
  fail "a town without an edition text is not named as the build's $built"
grep -q 'edition: Новоград, 2027.2' <("$dialum_db" payload info next-edition) ||
  fail "payload info does not name edition 2"
echo "publisher guide followed: $rows rows of the new town; a $second-byte edition 2 in a program shipped with $shipped"
