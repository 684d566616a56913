#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into fuzz/corpus/ from the good and bad files of
# tests/files/data and a few small conformance archives. Run from the repository root; the seeds
# are committed, so this runs only when the fixtures change.
set -euo pipefail
python3 - <<'PY'
import os, glob, struct
out = "fuzz/corpus"
def save(target, name, data):
    os.makedirs(f"{out}/{target}", exist_ok=True)
    with open(f"{out}/{target}/{name}", "wb") as f:
        f.write(data)
def read(path):
    with open(path, "rb") as f:
        return f.read()

# Which first byte makes the block and round-trip targets pick each method.
choice = {1: 0, 2: 6, 3: 9, 4: 12, 5: 13, 6: 14}

archives = sorted(glob.glob("tests/files/data/*.cxf"))
# A few conformance archives that are small enough to mutate quickly.
archives += [f"tests/conformance/data/archives/{n}.cxf" for n in
             ("damage-base", "dir-first", "empty-dirs", "empty-archive", "min22", "method-1",
              "method-6", "channels-pred")]
for path in archives:
    data = read(path)
    name = os.path.basename(path)
    save("archive", name, data)
    # The data right behind a header at 0, with the header's method, as a block stream.
    if len(data) > 18 and data[:4] == b"CXF\x1a" and data[17] in choice:
        save("block", name, bytes([choice[data[17]]]) + data[18:])

for path in sorted(glob.glob("tests/files/data/*.payload")):
    save("payload", os.path.basename(path), b"\x00" + read(path))
for path in sorted(glob.glob("tests/files/data/*.cxf"))[:8]:
    save("payload", "wrap-" + os.path.basename(path), b"\x01" + read(path))

def db(indices, org, flat, query):
    return struct.pack("<HHB", len(indices), len(org), len(query)) + query + indices + org + flat
good = {r: read(f"tests/files/data/good-{r}.vdb") for r in ("indices", "org", "flat")}
save("database", "good", db(good["indices"], good["org"], good["flat"], b"\xc8*"))
for path in sorted(glob.glob("tests/files/data/bad-*.vdb")):
    role = os.path.basename(path).split("-")[1]
    files = dict(good)
    files[role] = read(path)
    save("database", os.path.basename(path), db(files["indices"], files["org"], files["flat"], b"1*"))

pairs = [(b"*", b""), (b"A*B?C", b"AxxBzC"), (b"**X*", b"XXXX"), (b"&\xc8\xc2*", b"\xc8\xc2\xc0\xcd"),
         (b"2-34-56", b"23456"), (b"\xc8.\xcf.", b"\xc8\xcf"), (b"  *a?  ", b"ba"), (b"?*?*?", b"ab")]
for i, (p, t) in enumerate(pairs):
    save("match", f"pair{i}", p + b"\0" + t)

prose = read("tests/files/data/expected/good-compressed/prose.txt")
records = read("tests/files/data/expected/good-compressed/records.bin")
for t in (0x00, 0x11, 0x19, 0x20, 0x31, 0x34, 0x41, 0x51, 0x61):
    save("roundtrip", f"prose-{t:02x}", bytes([0, t, 0x15]) + prose)
    save("roundtrip", f"records-{t:02x}", bytes([6, t, 0x06]) + records)
save("roundtrip", "stored", bytes([0x30, 0, 0x1a]) + prose[:300])

# The publisher's sheets of the import tests, each to the target of its kind.
for path in sorted(glob.glob("tests/tools/sheets/*")):
    kind = {".csv": "sheet_csv", ".xlsx": "sheet_xlsx", ".ods": "sheet_ods"}.get(os.path.splitext(path)[1])
    if kind:
        save(kind, os.path.basename(path), read(path))

# The previous edition's tables: the head of each of the default town's tables, between NUL bytes.
tables = ("localities", "streets", "residents", "organisations", "departments", "organisation_lines")
def head(name, lines):
    return b"".join(read(f"data/town/{name}.csv").splitlines(keepends=True)[:lines])
save("sheet_previous", "town-head", b"\0".join(head(t, 12) for t in tables))
save("sheet_previous", "town-streets", b"\0".join(head(t, 60 if t == "streets" else 3) for t in tables))
PY
