#!/usr/bin/env python3
"""Writes the publisher's sheets that the import tests read: one town kept four ways (CSV in
Windows-1251 with semicolons, CSV in UTF-8 with a byte-order mark and commas, an .xlsx and an .ods
workbook), each with other header names and column orders, all of which import to the same tables.
Run it from this folder after changing the town; the files it writes are committed beside it."""
import zipfile
from xml.sax.saxutils import escape

# The town, one list per sheet: (phone, surname, first name, patronymic, initials, locality,
# street, house, flat, note). The awkward cells: ё, «И. П.», numbers printed 2-34-56 and plain,
# a quote inside a name, a line break inside a note, a house letter, an empty flat.
RESIDENTS = [
    ("2-34-56", "Ковалёв", "Иван", "Петрович", "И. П.", "Варнел", "ул. Ленина", "12", "7",
     "звонить вечером\nпосле 18"),
    ("23457", "Петрова", "Анна", "Сергеевна", "А.С.", "Варнел", "ул. Мира", "5а", "", ""),
    ("2 34 58", "Семёнов", "Олег", "Ильич", "О. И.", "Дубки", "ул. Лесная", "3", "", 'сказал "да"'),
]
# (phone, organisation, department, locality, street, house, office)
ORGANISATIONS = [
    ("2-10-01", 'Кафе "Заря"', "Касса", "Варнел", "ул. Ленина", "1", ""),
    ("2-10-02", 'Кафе "Заря"', "", "Варнел", "ул. Ленина", "1", ""),
    ("21003", "Администрация", "Приёмная", "Варнел", "ул. Мира", "2", "5"),
]


def csv_field(text, separator):
    if any(c in text for c in (separator, '"', "\n", "\r")):
        return '"' + text.replace('"', '""') + '"'
    return text


def csv(rows, separator):
    return "".join(separator.join(csv_field(c, separator) for c in row) + "\r\n" for row in rows)


def write_csvs():
    # Russian headers, initials in their own column, Windows-1251, semicolons.
    residents = [("Телефон", "Фамилия", "Инициалы", "Населённый пункт", "Улица", "Дом", "Кв.",
                  "Примечание")]
    residents += [(r[0], r[1], r[4], r[5], r[6], r[7], r[8], r[9]) for r in RESIDENTS]
    organisations = [("Телефон", "Организация", "Отдел", "Город", "Улица", "Дом", "Офис")]
    organisations += ORGANISATIONS
    with open("town-1251-residents.csv", "wb") as f:
        f.write(csv(residents, ";").encode("cp1251"))
    with open("town-1251-organisations.csv", "wb") as f:
        f.write(csv(organisations, ";").encode("cp1251"))

    # English headers in another order and case, UTF-8 with a byte-order mark, commas.
    residents = [("surname", "INITIALS", "Phone", "Flat", "House", "Street", "Town", "Notes")]
    residents += [(r[1], r[4], r[0], r[8], r[7], r[6], r[5], r[9]) for r in RESIDENTS]
    organisations = [("Organisation", "Department", "Phone", "Locality", "Street", "House",
                      "Office")]
    organisations += [(o[1], o[2], o[0], o[3], o[4], o[5], o[6]) for o in ORGANISATIONS]
    with open("town-utf8-residents.csv", "wb") as f:
        f.write(b"\xef\xbb\xbf" + csv(residents, ",").encode("utf-8"))
    with open("town-utf8-organisations.csv", "wb") as f:
        f.write(b"\xef\xbb\xbf" + csv(organisations, ",").encode("utf-8"))


def column_letter(index):
    letters = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return letters


def is_plain_number(text):
    return text.isdigit() and not text.startswith("0")


def xlsx(path, rows):
    """Texts as shared strings, plain numbers as number cells; rows start at row 2 under a blank
    first row, so the header is found as the first row that holds anything."""
    shared = []
    sheet_rows = []
    for r, row in enumerate(rows, start=2):
        cells = []
        for c, text in enumerate(row):
            ref = f"{column_letter(c)}{r}"
            if text == "":
                continue
            if is_plain_number(text) and r > 2:
                cells.append(f'<c r="{ref}"><v>{text}</v></c>')
            else:
                shared.append(text)
                cells.append(f'<c r="{ref}" t="s"><v>{len(shared) - 1}</v></c>')
        sheet_rows.append(f'<row r="{r}">{"".join(cells)}</row>')
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    package = "http://schemas.openxmlformats.org/package/2006/relationships"
    files = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
            '</Types>',
        "_rels/.rels":
            f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{package}">'
            f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/>'
            '</Relationships>',
        "xl/workbook.xml":
            f'<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="{main}" xmlns:r="{rel}">'
            '<sheets><sheet name="Лист1" sheetId="1" r:id="rId7"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels":
            f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{package}">'
            f'<Relationship Id="rId2" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/>'
            f'<Relationship Id="rId7" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/>'
            '</Relationships>',
        "xl/sharedStrings.xml":
            f'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="{main}" count="{len(shared)}">'
            + "".join(f'<si><t xml:space="preserve">{escape(s)}</t></si>' for s in shared)
            + "</sst>",
        "xl/worksheets/sheet1.xml":
            f'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="{main}"><sheetData>'
            + "".join(sheet_rows) + "</sheetData></worksheet>",
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in files.items():
            z.writestr(zipfile.ZipInfo(name, (2026, 1, 1, 0, 0, 0)), text.encode("utf-8"),
                       zipfile.ZIP_DEFLATED)


def write_xlsx():
    # First name and patronymic in place of initials; plain numbers as number cells.
    residents = [("Номер телефона", "Фамилия", "Имя", "Отчество", "Нас. пункт", "Улица", "Дом",
                  "Квартира", "Комментарий")]
    residents += [(r[0], r[1], r[2], r[3], r[5], r[6], r[7], r[8], r[9]) for r in RESIDENTS]
    organisations = [("Тел.", "Наименование", "Подразделение", "Населенный пункт", "Улица",
                      "Дом №", "Кабинет")]
    organisations += ORGANISATIONS
    xlsx("town-residents.xlsx", residents)
    xlsx("town-organisations.xlsx", organisations)


def ods_paragraphs(text):
    return "".join(f"<text:p>{escape(line)}</text:p>" for line in text.split("\n"))


def ods(path, rows):
    """Plain numbers as float cells shown with a thousands blank, an empty row repeated many
    times, runs of empty cells, and a note attached to one cell that is not its text."""
    body = []
    for r, row in enumerate(rows):
        cells = []
        for text in row:
            if text == "":
                cells.append('<table:table-cell table:number-columns-repeated="1"/>')
            elif is_plain_number(text) and r > 0:
                shown = f"{int(text):,}".replace(",", " ")
                cells.append(f'<table:table-cell office:value-type="float" office:value="{text}">'
                             f"<text:p>{shown}</text:p></table:table-cell>")
            else:
                cells.append('<table:table-cell office:value-type="string">'
                             + ("<office:annotation><text:p>проверить</text:p></office:annotation>"
                                if r == 1 and not cells else "")
                             + ods_paragraphs(text) + "</table:table-cell>")
        cells.append('<table:table-cell table:number-columns-repeated="1000"/>')
        body.append("<table:table-row>" + "".join(cells) + "</table:table-row>")
        if r == 1:
            body.append('<table:table-row table:number-rows-repeated="2">'
                        '<table:table-cell table:number-columns-repeated="1024"/></table:table-row>')
    body.append('<table:table-row table:number-rows-repeated="1048000">'
                '<table:table-cell table:number-columns-repeated="1024"/></table:table-row>')
    content = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<office:document-content'
        ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
        ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
        ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
        '<office:body><office:spreadsheet><table:table table:name="Лист1">'
        + "".join(body)
        + '</table:table><table:table table:name="Лист2"><table:table-row><table:table-cell>'
        '<text:p>не этот лист</text:p></table:table-cell></table:table-row></table:table>'
        "</office:spreadsheet></office:body></office:document-content>")
    manifest = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"'
        ' manifest:version="1.2">'
        '<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
        '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
        "</manifest:manifest>")
    with zipfile.ZipFile(path, "w") as z:
        when = (2026, 1, 1, 0, 0, 0)
        z.writestr(zipfile.ZipInfo("mimetype", when),
                   b"application/vnd.oasis.opendocument.spreadsheet", zipfile.ZIP_STORED)
        z.writestr(zipfile.ZipInfo("META-INF/manifest.xml", when), manifest.encode("utf-8"),
                   zipfile.ZIP_DEFLATED)
        z.writestr(zipfile.ZipInfo("content.xml", when), content.encode("utf-8"),
                   zipfile.ZIP_DEFLATED)


def write_ods():
    # The whole name in one column.
    residents = [("ФИО", "Телефон", "Деревня", "Улица", "Дом", "Квартира")]
    residents += [(f"{r[1]} {r[2]} {r[3]}", r[0], r[5], r[6], r[7], r[8]) for r in RESIDENTS]
    organisations = [("Телефон", "Организация", "Отдел", "Населённый пункт", "Улица", "Дом",
                      "Помещение")]
    organisations += ORGANISATIONS
    ods("town-residents.ods", residents)
    ods("town-organisations.ods", organisations)


def write_hostile_ods():
    """A few hundred bytes that ask for two million cells: one row repeated a million times."""
    content = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<office:document-content'
        ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
        ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
        ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
        '<office:body><office:spreadsheet><table:table table:name="Лист1">'
        "<table:table-row><table:table-cell><text:p>Телефон</text:p></table:table-cell>"
        "<table:table-cell><text:p>Фамилия</text:p></table:table-cell></table:table-row>"
        '<table:table-row table:number-rows-repeated="1048000">'
        "<table:table-cell><text:p>1</text:p></table:table-cell>"
        "<table:table-cell><text:p>Жук</text:p></table:table-cell></table:table-row>"
        "</table:table></office:spreadsheet></office:body></office:document-content>")
    with zipfile.ZipFile("bad-repeated-rows.ods", "w") as z:
        z.writestr(zipfile.ZipInfo("content.xml", (2026, 1, 1, 0, 0, 0)), content.encode("utf-8"),
                   zipfile.ZIP_DEFLATED)


if __name__ == "__main__":
    write_csvs()
    write_xlsx()
    write_ods()
    write_hostile_ods()
