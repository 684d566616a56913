#!/usr/bin/env python3
"""Writes the clerk's workbooks that the import tests read: sheets as a town's clerk keeps them,
each in .xlsx and .ods, the forms that a spreadsheet program saves.

clerk-residents, clerk-organisations: a title row and a blank row above the header, a header with
a line break and one with a non-breaking space, non-breaking spaces in cells, a row and a column
the clerk hid, a locality merged over two rows, a house saved as the float 12.0, and a street
spelt two ways. clerk-dates: cells the spreadsheet turned into dates and times (a phone typed
2-12, a flat typed 3-4, a time); clerk-dates-1904.xlsx holds the same in a workbook that counts
its days from 1904, as the sheet shows them the same. clerk-book: both sheets in one workbook, the organisations
first, behind an empty sheet.

Run it from this folder; the files it writes are committed beside it."""
import zipfile
from xml.sax.saxutils import escape

NBSP = "\u00a0"
WHEN = (2026, 1, 1, 0, 0, 0)

# A cell is a text, or a tuple (kind, value, shown): kind "n" a number, "date" a date serial in
# the built-in date format 14, "mmm" a date serial in the own format d-mmm, "time" a time of day.
# A row is (hidden, cells); None in a row is an empty cell. MERGED names the ranges
# (first row, column, last row, column), 1-based.
RESIDENTS = {
    "rows": [
        (False, ["Абоненты Красносельского узла связи на 01.12.2026"]),
        (False, []),
        (False, ["Телефон", "ФИО", "Населённый\nпункт", "Улица", "Дом" + NBSP + "№", "Кв.",
                 "Примечание"]),
        (False, ["2-34-56", "Иванов" + NBSP + "Иван Петрович", "Красносельск" + NBSP,
                 "ул. Ленина", ("n", "12.0", "12"), ("n", "7", "7"), ""]),
        (False, ["2-34-57", "Петрова  Анна Сергеевна", None, "ул.Ленина", "5", None,
                 "заявка 17"]),
        (True, ["2-34-58", "Отключённый Олег Ильич", "Красносельск", "ул. Ленина", "9", None,
                "отключён"]),
        (False, ["6" + NBSP + "52" + NBSP + "17", "Сидоров С. С.", "Дубки", "ул. Лесная", "3",
                 None, ""]),
    ],
    "merged": [(4, 3, 5, 3)],
    "hidden_columns": [7],
}
ORGANISATIONS = {
    "rows": [
        (False, ["Организации"]),
        (False, ["Телефон", "Организация", "Отдел", "Населённый пункт", "Улица", "Дом",
                 "Офис"]),
        (False, ["2-10-01", "Почта", "Касса", "Красносельск", "ул. Ленина", "1", None]),
    ],
    "merged": [],
    "hidden_columns": [],
}
DATES = {
    "rows": [
        (False, ["Телефон", "Фамилия", "Инициалы", "Населённый пункт", "Улица", "Дом", "Кв."]),
        (False, [("date", "46358", "02.12.2026"), "Жук", "И.П.", "Дубки", "ул. Лесная", "1",
                 None]),
        (False, ["2-34-57", "Жук", "А.П.", "Дубки", "ул. Лесная", "1",
                 ("mmm", "46084", "3-мар")]),
        (False, ["2-34-58", "Жук", "О.П.", "Дубки", "ул. Лесная", ("time", "0.5625", "13:30"),
                 None]),
    ],
    "merged": [],
    "hidden_columns": [],
}

STYLE_OF = {"date": 1, "mmm": 2, "time": 3}


def column_letter(index):
    letters = ""
    while index:
        index, rest = divmod(index - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return letters


# A day number of the 1904 date system is this many days smaller than the 1900 system's.
DAYS_1900_TO_1904 = 1462


def in_1904_days(sheet):
    """The sheet with its dates counted from 1904 (times of day stay as they are)."""
    def moved(cell):
        if isinstance(cell, tuple) and cell[0] in ("date", "mmm"):
            return (cell[0], str(int(cell[1]) - DAYS_1900_TO_1904), cell[2])
        return cell
    return dict(sheet, rows=[(hidden, [moved(c) for c in cells]) for hidden, cells in sheet["rows"]])


def xlsx_sheet(sheet, shared):
    rows = []
    for r, (hidden, cells) in enumerate(sheet["rows"], start=1):
        out = []
        for c, cell in enumerate(cells, start=1):
            ref = f"{column_letter(c)}{r}"
            if cell is None or cell == "":
                continue
            if isinstance(cell, tuple):
                kind, value, _ = cell
                style = f' s="{STYLE_OF[kind]}"' if kind in STYLE_OF else ""
                out.append(f'<c r="{ref}"{style}><v>{value}</v></c>')
            else:
                shared.append(cell)
                out.append(f'<c r="{ref}" t="s"><v>{len(shared) - 1}</v></c>')
        flag = ' hidden="1"' if hidden else ""
        rows.append(f'<row r="{r}"{flag}>{"".join(out)}</row>')
    cols = "".join(f'<col min="{c}" max="{c}" width="12" hidden="1"/>'
                   for c in sheet["hidden_columns"])
    merged = "".join(
        f'<mergeCell ref="{column_letter(c1)}{r1}:{column_letter(c2)}{r2}"/>'
        for r1, c1, r2, c2 in sheet["merged"])
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    return (f'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="{main}">'
            + (f"<cols>{cols}</cols>" if cols else "")
            + "<sheetData>" + "".join(rows) + "</sheetData>"
            + (f"<mergeCells>{merged}</mergeCells>" if merged else "")
            + "</worksheet>")


def xlsx(path, sheets, date1904=False):
    """sheets: (name, sheet) in their order; date1904: the workbook counts its days from 1904."""
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    package = "http://schemas.openxmlformats.org/package/2006/relationships"
    shared = []
    parts = {f"xl/worksheets/sheet{i}.xml": xlsx_sheet(sheet, shared)
             for i, (_, sheet) in enumerate(sheets, start=1)}
    listed = "".join(f'<sheet name="{escape(name)}" sheetId="{i}" r:id="rId{i + 10}"/>'
                     for i, (name, _) in enumerate(sheets, start=1))
    targets = "".join(
        f'<Relationship Id="rId{i + 10}" Type="{rel}/worksheet" Target="worksheets/sheet{i}.xml"/>'
        for i in range(1, len(sheets) + 1))
    files = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/></Types>',
        "_rels/.rels":
            f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{package}">'
            f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/>'
            "</Relationships>",
        "xl/workbook.xml":
            f'<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="{main}" xmlns:r="{rel}">'
            + ('<workbookPr date1904="1"/>' if date1904 else "")
            + f"<sheets>{listed}</sheets></workbook>",
        "xl/_rels/workbook.xml.rels":
            f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{package}">'
            + targets +
            f'<Relationship Id="rId2" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/>'
            f'<Relationship Id="rId3" Type="{rel}/styles" Target="styles.xml"/>'
            "</Relationships>",
        "xl/styles.xml":
            f'<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="{main}">'
            '<numFmts count="1"><numFmt numFmtId="164" formatCode="d\\-mmm;@"/></numFmts>'
            '<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>'
            '<cellXfs count="4"><xf numFmtId="0" xfId="0"/><xf numFmtId="14" xfId="0"/>'
            '<xf numFmtId="164" xfId="0"/><xf numFmtId="20" xfId="0"/></cellXfs>'
            "</styleSheet>",
        "xl/sharedStrings.xml":
            f'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="{main}">'
            + "".join(f'<si><t xml:space="preserve">{escape(s)}</t></si>' for s in shared)
            + "</sst>",
    }
    files.update(parts)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in files.items():
            z.writestr(zipfile.ZipInfo(name, WHEN), text.encode("utf-8"), zipfile.ZIP_DEFLATED)


def ods_cell(cell, spans=""):
    if cell is None or cell == "":
        return f"<table:table-cell{spans}/>"
    if isinstance(cell, tuple):
        kind, value, shown = cell
        if kind == "n":
            attributes = f'office:value-type="float" office:value="{value}"'
        elif kind == "time":
            attributes = 'office:value-type="time" office:time-value="PT13H30M00S"'
        else:
            attributes = 'office:value-type="date" office:date-value="2026-12-02"'
        return (f"<table:table-cell{spans} {attributes}><text:p>{escape(shown)}</text:p>"
                "</table:table-cell>")
    paragraphs = "".join(f"<text:p>{escape(line)}</text:p>" for line in cell.split("\n"))
    return f'<table:table-cell{spans} office:value-type="string">{paragraphs}</table:table-cell>'


def ods_table(name, sheet):
    covered = {(r, c) for r1, c1, r2, c2 in sheet["merged"]
               for r in range(r1, r2 + 1) for c in range(c1, c2 + 1)} - {
        (r1, c1) for r1, c1, _, _ in sheet["merged"]}
    starts = {(r1, c1): (r2 - r1 + 1, c2 - c1 + 1) for r1, c1, r2, c2 in sheet["merged"]}
    width = max((len(cells) for _, cells in sheet["rows"]), default=0)
    columns = "".join(
        '<table:table-column table:visibility="collapse"/>' if c in sheet["hidden_columns"]
        else "<table:table-column/>" for c in range(1, width + 1))
    body = []
    for r, (hidden, cells) in enumerate(sheet["rows"], start=1):
        out = []
        for c, cell in enumerate(cells, start=1):
            if (r, c) in covered:
                out.append("<table:covered-table-cell/>")
            elif (r, c) in starts:
                rows, cols = starts[(r, c)]
                out.append(ods_cell(cell, f' table:number-rows-spanned="{rows}"'
                                          f' table:number-columns-spanned="{cols}"'))
            else:
                out.append(ods_cell(cell))
        out.append('<table:table-cell table:number-columns-repeated="1000"/>')
        flag = ' table:visibility="collapse"' if hidden else ""
        body.append(f"<table:table-row{flag}>{''.join(out)}</table:table-row>")
    return (f'<table:table table:name="{escape(name)}">' + columns + "".join(body)
            + "</table:table>")


def ods(path, sheets):
    content = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        "<office:document-content"
        ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
        ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
        ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
        "<office:body><office:spreadsheet>"
        + "".join(ods_table(name, sheet) for name, sheet in sheets)
        + "</office:spreadsheet></office:body></office:document-content>")
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype", WHEN),
                   b"application/vnd.oasis.opendocument.spreadsheet", zipfile.ZIP_STORED)
        z.writestr(zipfile.ZipInfo("content.xml", WHEN), content.encode("utf-8"),
                   zipfile.ZIP_DEFLATED)


EMPTY = {"rows": [], "merged": [], "hidden_columns": []}

if __name__ == "__main__":
    for name, sheet in (("clerk-residents", RESIDENTS), ("clerk-organisations", ORGANISATIONS),
                        ("clerk-dates", DATES)):
        xlsx(name + ".xlsx", [("Лист1", sheet)])
        ods(name + ".ods", [("Лист1", sheet)])
    xlsx("clerk-dates-1904.xlsx", [("Лист1", in_1904_days(DATES))], date1904=True)
    book = [("Пусто", EMPTY), ("Организации", ORGANISATIONS), ("Абоненты", RESIDENTS)]
    xlsx("clerk-book.xlsx", book)
    ods("clerk-book.ods", book)
