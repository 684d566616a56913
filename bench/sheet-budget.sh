#!/usr/bin/env bash
# Peak memory and time of `dialum-db import` on a real town's sheet (32,768 residents as .xlsx)
# against sheets shaped to cost far more than they weigh, as CSV, .xlsx and .ods: each hostile
# sheet must be refused within a small multiple of what the real town takes. The sheets are made
# here (Python's zipfile); peak RSS and CPU time (user + system, which a loaded machine changes
# less than the wall-clock time) come from /usr/bin/time -v. DIALUM_DB names another build's tool.
#
# Usage: bash bench/sheet-budget.sh [BUILD_DIR]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
tool=${DIALUM_DB:-$build/bin/dialum-db}
[[ -x "$tool" ]] || { echo "sheet-budget.sh: build the dialum-db target first" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "sheet-budget.sh: /usr/bin/time is missing (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys, zipfile
out = sys.argv[1]
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"

def xlsx(path, rows, shared=None):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml", f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
                   '<sheet name="1" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
        z.writestr("xl/worksheets/sheet1.xml",
                   f'<worksheet xmlns="{MAIN}"><sheetData>{rows}</sheetData></worksheet>')
        if shared is not None:
            z.writestr("xl/sharedStrings.xml", f'<sst xmlns="{MAIN}">{shared}</sst>')

def ods(path, rows):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("content.xml",
                   '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                   'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
                   'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body>'
                   f'<office:spreadsheet><table:table>{rows}</table:table></office:spreadsheet>'
                   '</office:body></office:document-content>')

def cell(ref, text):
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'

# The real town: ten cells a row, streets and houses repeating as in a town.
header = ["Фамилия", "Имя", "Отчество", "Телефон", "Населённый пункт", "Улица", "Дом", "Квартира",
          "Примечание", "Инициалы"]
letters = "ABCDEFGHIJ"
rows = ["<row r=\"1\">" + "".join(cell(f"{letters[i]}1", h) for i, h in enumerate(header)) + "</row>"]
for n in range(32768):
    r = n + 2
    values = [f"ФАМИЛИЯ{n % 4000}", "ИВАН", "ПЕТРОВИЧ", f"{10000 + n % 90000}", "ВАРНЕЛ",
              f"УЛ. УЛИЦА {n % 300}", str(1 + n % 200), str(1 + n % 120), "", ""]
    rows.append(f'<row r="{r}">' + "".join(cell(f"{letters[i]}{r}", v)
                                           for i, v in enumerate(values) if v) + "</row>")
xlsx(f"{out}/town.xlsx", "".join(rows))
with open(f"{out}/org.csv", "w", encoding="utf-8") as f:
    f.write("Организация,Телефон,Населённый пункт,Улица,Дом\nКАФЕ,2-10-01,ВАРНЕЛ,УЛ. УЛИЦА 1,1\n")

# The hostile shapes.
xlsx(f"{out}/last-column.xlsx",
     "".join(f'<row r="{r}">{cell(f"XFD{r}", "x")}</row>' for r in range(1, 2001)))
xlsx(f"{out}/shared-string.xlsx",
     "".join("<row>" + '<c t="s"><v>0</v></c>' * 100 + "</row>" for _ in range(2000)),
     "<si><t>" + "x" * 9000 + "</t></si>")
xlsx(f"{out}/empty-shared.xlsx", f"<row>{cell('A1', 'a')}</row>", "<si/>" * 5_000_000)
xlsx(f"{out}/large-part.xlsx", " " * (200 << 20))
ods(f"{out}/spaces.ods", '<table:table-row table:number-rows-repeated="100000">'
    '<table:table-cell table:number-columns-repeated="16384"><text:p>'
    + '<text:s text:c="1000"/>' * 100 + "</text:p></table:table-cell></table:table-row>")
ods(f"{out}/repeats.ods", '<table:table-row table:number-rows-repeated="1000000">'
    '<table:table-cell table:number-columns-repeated="16384"><text:p>x</text:p>'
    "</table:table-cell></table:table-row>")
with open(f"{out}/separators.csv", "w") as f:
    f.write(";" * (30 << 20))
with open(f"{out}/blank-lines.csv", "w") as f:
    f.write("Фамилия,Телефон\n" + "\n" * (30 << 20))
with open(f"{out}/wide-rows.csv", "w") as f:
    f.write("a;b\n" + (";" * 16383 + "x\n") * 1500)

# --previous: 2,048 organisations of one name in the last edition, 160,000 of that name, all
# moved, in the new sheet: each new one looks for the gone ones of its name.
import os
os.makedirs(f"{out}/previous")
tables = {
    "localities": "id,name\n0,ВАРНЕЛ\n",
    "streets": "id,locality_id,name\n0,0,УЛ. МИРА\n",
    "residents": "phone,surname,initials,street_id,house,flat\n",
    "organisations": "id,name,street_id,house,office\n" +
                     "".join(f"{i},КАФЕ,0,1,{i + 1}\n" for i in range(2048)),
    "departments": "id,name\n",
    "organisation_lines": "phone,organisation_id,department_id\n",
}
for name, text in tables.items():
    with open(f"{out}/previous/{name}.csv", "w", encoding="utf-8") as f:
        f.write(text)
with open(f"{out}/many-orgs.csv", "w", encoding="utf-8") as f:
    f.write("Организация,Телефон,Населённый пункт,Улица,Дом,Офис\n")
    for i in range(160_000):
        f.write(f"КАФЕ,{10000 + i % 90000},ВАРНЕЛ,УЛ. МИРА,{2 + i // 1000},{1 + i % 1000}\n")
with open(f"{out}/few-residents.csv", "w", encoding="utf-8") as f:
    f.write("Фамилия,Инициалы,Телефон,Населённый пункт,Улица,Дом\nКОВАЛЁВ,ИП,23456,ВАРНЕЛ,УЛ. МИРА,1\n")
PY

measure() { # residents' sheet [organisations' sheet, import options] -> "seconds peak-MiB status"
  local log="$work/time.log" status=0
  /usr/bin/time -v "$tool" import -q "${@:3}" "$work/$1" "$work/${2:-org.csv}" "$work/out" \
    >/dev/null 2>"$log" || status=$?
  awk -F': ' -v status="$status" '
    /User time \(seconds\)|System time \(seconds\)/ { s += $2 }
    /Maximum resident set size/ { m = $2 / 1024 }
    END { printf "%.2f %.0f %d\n", s, m, status }' "$log"
}

read -r town_s town_mb town_status < <(measure town.xlsx)
printf "%-20s %8s %8s %10s %10s %6s\n" sheet bytes "CPU s" "peak MiB" "x town" status
printf "%-20s %8s %8s %10s %10s %6s\n" town.xlsx "$(stat -c %s "$work/town.xlsx")" "$town_s" \
  "$town_mb" 1.00 "$town_status"
for sheet in last-column.xlsx shared-string.xlsx empty-shared.xlsx large-part.xlsx spaces.ods \
  repeats.ods separators.csv blank-lines.csv wide-rows.csv; do
  read -r s mb status < <(measure "$sheet")
  printf "%-20s %8s %8s %10s %10s %6s\n" "$sheet" "$(stat -c %s "$work/$sheet")" "$s" "$mb" \
    "$(awk -v a="$mb" -v b="$town_mb" 'BEGIN { printf "%.2f", a / b }')" "$status"
done

# The previous edition's ids for 160,000 new organisations (refused in the end: the directory
# holds 2,048); the time is the matching by name.
read -r s mb status < <(measure few-residents.csv many-orgs.csv --previous "$work/previous")
printf "%-20s %8s %8s %10s %10s %6s\n" "--previous 160000" "$(stat -c %s "$work/many-orgs.csv")" \
  "$s" "$mb" "$(awk -v a="$mb" -v b="$town_mb" 'BEGIN { printf "%.2f", a / b }')" "$status"
