// Writes the good and bad fixture files of the file suite into the folder given as the only
// argument. The output is deterministic; the files are committed, so this runs only when a fixture
// is added or changed: make_file_fixtures tests/files/data
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "archive/SubBlockEncoder.h"
#include "archive/TextTables.h"
#include "archive/model/MethodTable.h"
#include "archive/model/RangeEncoder.h"
#include "common/Cp1251.h"
#include "common/Crc32.h"
#include "payload/Payload.h"
#include "platform/CommandLine.h"
#include "platform/PathText.h"
#include "support/ArchiveTestSupport.h"
#include "support/Bytes.h"

namespace {

namespace fs = std::filesystem;
using vd::test::AppendLe16;
using vd::test::ArchiveBytes;
using vd::test::Bytes;
using vd::test::RawEntry;
using Files = std::vector<std::pair<std::string, Bytes>>;

// The output folder, set by main before any fixture is saved.
fs::path g_out;

// The longest sub-block the 19-bit length field holds.
constexpr std::uint32_t kLongestSubBlock = (1u << 19) - 1;

// `name` in UTF-8, folders apart by '/'.
void Save(const std::string& name, const Bytes& bytes) {
  // Parent folders are created on demand, so a path such as "expected/good-stored/sub/note.txt"
  // needs no earlier step. A failed write throws, and main turns that into exit status 1.
  const fs::path path = g_out / vd::PathFromUtf8(name);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + vd::PathToUtf8(path));
}

std::string W(std::string_view utf8) {
  // value() makes a text that cannot be converted end the run with an exception instead of
  // producing a wrong name.
  return vd::Utf8ToCp1251(utf8).value();
}

// The database files hold their names as CP1251 strings, each followed by a NUL.
void Text(Bytes& out, std::string_view cp1251) {
  out.insert(out.end(), cp1251.begin(), cp1251.end());
  out.push_back(0);
}
void Append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// Deterministic text-like bytes: words from a small list, lines of varying length.
Bytes Prose(std::size_t n, std::uint32_t seed) {
  static const std::string_view words[] = {"the ",   "number ", "of ",   "street ", "house ",
                                           "phone ", "office ", "town ", "and ",    "a ",
                                           "list ",  "entry ",  "42 ",   "7-15 ",   "\r\n"};
  Bytes out;
  while (out.size() < n) {
    // A linear congruential step. The word is chosen from the high bits, because the low bits of
    // this generator repeat with short periods.
    seed = seed * 1103515245u + 12345u;
    const auto w = words[(seed >> 16) % 15];
    out.insert(out.end(), w.begin(), w.end());
  }
  // The last word is cut so that the result is exactly n bytes.
  out.resize(n);
  return out;
}

// Deterministic binary-looking bytes with some structure (small records).
Bytes Records(std::size_t n) {
  Bytes out;
  // Four bytes per record. For i = 5 the record is 05, 03 (15 >> 2), 85 and 00; the third byte
  // cycles from 0x80 to 0x87.
  for (std::uint32_t i = 0; out.size() < n; ++i) {
    out.push_back(static_cast<std::uint8_t>(i));
    out.push_back(static_cast<std::uint8_t>(i * 3 >> 2));
    out.push_back(static_cast<std::uint8_t>(0x80 | (i & 7)));
    out.push_back(0);
  }
  out.resize(n);
  return out;
}

// An archive of good files and every file its extraction must give: stored name and bytes.
struct GoodArchive {
  explicit GoodArchive(std::size_t prefix = 0, std::uint8_t method = 0) : archive(prefix, method) {}

  ArchiveBytes archive;
  Files files;

  void stored(const std::string& name, const Bytes& bytes) {
    archive.addStored(name, bytes);
    files.emplace_back(name, bytes);
  }
  void compressed(const std::string& name, const Bytes& bytes) {
    archive.addCompressed(name, bytes);
    files.emplace_back(name, bytes);
  }
  // Compressed as one block unless the method is 0.
  void group(const Files& members) {
    // Method 0 means stored, so the members go into one uncompressed group.
    if (archive.method == 0) {
      archive.addStoredGroup(members);
    } else {
      archive.addCompressedGroup(members);
    }
    files.insert(files.end(), members.begin(), members.end());
  }
};

// A block written by hand from prepared sub-blocks, with a declared length of our choosing.
Bytes HandBlock(std::uint32_t declared, const std::vector<vd::PreparedSubBlock>& pieces,
                const std::vector<std::size_t>& decodedLengths, std::uint8_t method) {
  Bytes stream;
  vd::RangeEncoder encoder(stream);
  vd::SubBlockEncoder subBlocks(vd::MethodTable[method]);
  encoder.start();
  // The declared length is split into a 14-bit low part and a 10-bit high part, which gives 24
  // bits at most. For example, 10 is written as 10 and 0, and 0x1FFFFC as 0x3FFC and 127. A single
  // 0 bit follows.
  encoder.WriteField(declared & 0x3FFF, 14);
  encoder.WriteField(declared >> 14, 10);
  encoder.WriteField(0, 1);
  // decodedLengths must have an entry for each piece; the value at the same index is passed with
  // that piece.
  for (std::size_t i = 0; i < pieces.size(); ++i)
    subBlocks.encode(encoder, pieces[i], decodedLengths[i]);
  encoder.finish();
  return stream;
}

// ----- database files -----

Bytes GoodIndices() {
  // The layout is: street count, street names, one (street id, locality id) pair per street,
  // locality count, locality ids, locality names. The file is 56 bytes long.
  Bytes f;
  AppendLe16(f, 3);
  Text(f, W("ЛЕНИНА"));
  Text(f, W("МИРА"));
  Text(f, W("САДОВАЯ"));
  for (std::uint16_t j = 0; j < 3; ++j) {
    AppendLe16(f, static_cast<std::uint16_t>(10 + j));  // street ids 10, 11, 12
    AppendLe16(f, j == 2 ? 1 : 0);                      // localities 0, 0, 1
  }
  AppendLe16(f, 2);
  AppendLe16(f, 0);
  AppendLe16(f, 1);
  Text(f, W("ГОРОДОК"));
  Text(f, W("ЗАРЕЧЬЕ"));
  return f;
}

struct FlatRow {
  std::string name;
  std::uint16_t street, house, flat;
};

// count is passed separately from rows so that a bad file can claim more entries than it holds.
// The layout is: count, run table, one name per row, then one (street, house, flat) triple per
// row.
Bytes Flat(const Bytes& runs, const std::vector<FlatRow>& rows, std::uint16_t count) {
  Bytes f;
  AppendLe16(f, count);
  Append(f, runs);
  for (const auto& r : rows) Text(f, r.name);
  for (const auto& r : rows) {
    AppendLe16(f, r.street);
    AppendLe16(f, r.house);
    AppendLe16(f, r.flat);
  }
  return f;
}

std::vector<FlatRow> FlatRows() {
  // Byte 0x01 separates the surname from the initials; the loader refuses a name without it.
  return {{W("ИВАНОВ") + "\x01" + W("ИП"), 10, 0x0500, 12},
          {W("ПЕТРОВА") + "\x01" + W("АС"), 11, 0x0A01, 0},
          {W("СИДОРОВ") + "\x01" + W("МК"), 12, 0x03E0, 7}};
}
// Phones 1, 1 and 2: entries 0 and 1 share a number.
const Bytes kFlatRuns = {0x00, 0x02, 0x01};

Bytes GoodFlat() {
  return Flat(kFlatRuns, FlatRows(), 3);
}

// The defaults make the good file, and each bad fixture changes one field. The layout is: line
// count, run table, one (organisation id, department id) pair per line, department count,
// department ids, department names, organisation count, organisation names, organisation ids, then
// a triple for each id.
struct OrgParts {
  std::uint16_t lines = 2;
  Bytes runs = {0x00, 0x01, 0x01};
  std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs = {{0, 5}, {1, 6}};
  std::vector<std::uint16_t> departmentIds = {5, 6};
  std::vector<std::string> departments = {W("ПРИЕМНАЯ"), W("БУХГАЛТЕРИЯ")};
  std::vector<std::string> organisations = {W("ШКОЛА N1"), W("БОЛЬНИЦА")};
  std::vector<std::uint16_t> organisationIds = {0, 1};
  bool terminateLast = true;

  Bytes build() const {
    Bytes f;
    AppendLe16(f, lines);
    Append(f, runs);
    for (auto [org, dep] : pairs) {
      AppendLe16(f, org);
      AppendLe16(f, dep);
    }
    AppendLe16(f, static_cast<std::uint16_t>(departmentIds.size()));
    for (auto id : departmentIds) AppendLe16(f, id);
    for (const auto& d : departments) Text(f, d);
    AppendLe16(f, static_cast<std::uint16_t>(organisations.size()));
    for (std::size_t k = 0; k < organisations.size(); ++k) {
      // The NUL is left off only for the last name and only when no ids follow, so that name runs
      // to the end of the file.
      if (k + 1 == organisations.size() && !terminateLast && organisationIds.empty()) {
        f.insert(f.end(), organisations[k].begin(), organisations[k].end());
      } else {
        Text(f, organisations[k]);
      }
    }
    for (auto id : organisationIds) AppendLe16(f, id);
    for (std::size_t k = 0; k < organisationIds.size(); ++k) {
      AppendLe16(f, 10);
      // Record k gets 10, 0x0100 × (k + 1) and k × 5; for example, record 1 gets 10, 0x0200 and 5.
      AppendLe16(f, static_cast<std::uint16_t>(0x0100 * (k + 1)));
      AppendLe16(f, static_cast<std::uint16_t>(k * 5));
    }
    return f;
  }
};

Bytes GoodOrg() {
  return OrgParts{}.build();
}

void DatabaseFiles() {
  Save("good-indices.vdb", GoodIndices());
  Save("good-flat.vdb", GoodFlat());
  Save("good-org.vdb", GoodOrg());

  {  // more streets than the tables hold
    Bytes f;
    // The file holds nothing but the count, so the loader must refuse it before reading any name.
    AppendLe16(f, 4097);
    Save("bad-indices-street-count.vdb", f);
  }
  {  // a street pair naming locality 1024
    // One street, named and then paired as (3, 1024), which is the street record 0 named in the
    // message.
    Bytes f;
    AppendLe16(f, 1);
    Text(f, W("ЛЕНИНА"));
    AppendLe16(f, 3);
    AppendLe16(f, 1024);
    AppendLe16(f, 0);
    Save("bad-indices-locality-in-street.vdb", f);
  }
  {  // a street id of 4096
    Bytes f;
    AppendLe16(f, 1);
    Text(f, W("ЛЕНИНА"));
    AppendLe16(f, 4096);
    AppendLe16(f, 0);
    AppendLe16(f, 0);
    Save("bad-indices-street-id.vdb", f);
  }
  {  // the locality list names id 1024
    Bytes f;
    // No streets, and one locality whose id is 1024.
    AppendLe16(f, 0);
    AppendLe16(f, 1);
    AppendLe16(f, 1024);
    Text(f, W("ГОРОДОК"));
    Save("bad-indices-locality-id.vdb", f);
  }
  {  // the last locality name has no NUL
    Bytes f = GoodIndices();
    // This drops the final NUL of the last locality name. The good file is 56 bytes and that name
    // starts at 48, which gives "offset 48 of 55 bytes".
    f.pop_back();
    Save("bad-indices-unterminated.vdb", f);
  }
  {  // 40000 residential entries
    Bytes f;
    AppendLe16(f, 40000);
    Save("bad-flat-count.vdb", f);
  }
  {  // the run table stops short of the entries it promises
    Bytes f;
    // 300 entries are claimed but only two run bytes follow, so the 4-byte file ends where the run
    // byte for number 2 would be.
    AppendLe16(f, 300);
    f.insert(f.end(), {0x00, 0xFF});
    Save("bad-flat-run-table.vdb", f);
  }
  {  // a name without its NUL at the end of the file
    Bytes f;
    // The run byte is followed by a 9-byte name with no NUL: 2 + 1 + 9 = 12 bytes, with the name
    // at offset 3.
    AppendLe16(f, 1);
    f.push_back(1);
    const std::string name = W("ИВАНОВ") + "\x01" + W("ИП");
    f.insert(f.end(), name.begin(), name.end());
    Save("bad-flat-unterminated.vdb", f);
  }
  {  // a name without the surname/initials separator
    auto rows = FlatRows();
    rows[1].name = W("ПЕТРОВА");
    Save("bad-flat-no-separator.vdb", Flat(kFlatRuns, rows, 3));
  }
  {  // a street id of 4096
    auto rows = FlatRows();
    rows[2].street = 4096;
    Save("bad-flat-street-id.vdb", Flat(kFlatRuns, rows, 3));
  }
  {  // a name of 256 bytes
    auto rows = FlatRows();
    // 250 + 1 + 5 = 256 bytes, one more than allowed. The name starts at offset 5, after the count
    // and the three run bytes.
    rows[0].name = std::string(250, '\xC0') + "\x01" + std::string(5, '\xC1');
    Save("bad-flat-long-name.vdb", Flat(kFlatRuns, rows, 3));
  }
  {  // the last triple is cut
    Bytes f = GoodFlat();
    // The good file is 55 bytes; cut to 54, the flat number of entry 2, which starts at 53, loses
    // its second byte.
    f.resize(f.size() - 1);
    Save("bad-flat-truncated.vdb", f);
  }
  {  // 9000 organisation lines
    Bytes f;
    AppendLe16(f, 9000);
    Save("bad-org-count.vdb", f);
  }
  {
    OrgParts p;
    p.pairs[1].first = 2048;
    Save("bad-org-organisation-id.vdb", p.build());
  }
  {
    OrgParts p;
    // Department id 0 goes one past 0..8191.
    p.departmentIds[0] = 8192;
    Save("bad-org-department-id.vdb", p.build());
  }
  {
    OrgParts p;
    // Record 1's id goes one past 0..2047.
    p.organisationIds[1] = 2048;
    Save("bad-org-record-id.vdb", p.build());
  }
  {  // an organisation name that runs to the end of the file
    OrgParts p;
    // With no ids, no triples follow either, so the unterminated last name ends the file: it
    // starts at 51 in a 59-byte file.
    p.organisationIds.clear();
    p.terminateLast = false;
    Save("bad-org-unterminated.vdb", p.build());
  }
  {  // 3000 organisations
    OrgParts p;
    Bytes f;
    // Only a few 16-bit words are written, the last of them the organisation count of 3000.
    AppendLe16(f, 0);
    AppendLe16(f, 0);
    AppendLe16(f, 3000);
    Save("bad-org-organisation-count.vdb", f);
  }
}

// ----- archives -----

// The archive and, below expected/<stem>/, every file it must extract to (backslashes become
// folders).
void SaveGood(const std::string& stem, const GoodArchive& a, const Bytes& bytes) {
  // Names are held in CP1251 in the archive and converted back to UTF-8 for Save. For example,
  // "sub\\note.txt" is expected as expected/good-stored/sub/note.txt.
  Save(stem + ".cxf", bytes);
  for (const auto& [name, content] : a.files) {
    std::string path = vd::Cp1251ToUtf8(name);
    for (char& c : path)
      if (c == '\\') c = '/';
    Save("expected/" + stem + "/" + path, content);
  }
}

void GoodArchives() {
  {
    GoodArchive a;
    a.stored("hello.txt", vd::test::ToBytes("Hello, world!\r\n"));
    // The folder goes straight into the archive, so it has no expected file.
    a.archive.addDirectory("sub");
    a.stored("sub\\note.txt", Prose(300, 1));
    a.stored("empty.txt", {});
    // This changes only the entry flags of empty.txt; it is still expected to extract as an empty
    // file.
    a.archive.entries().back().flags = 0;
    SaveGood("good-stored", a, a.archive.build());
  }
  {
    GoodArchive a(0, 1);
    a.compressed("prose.txt", Prose(1500, 2));
    a.compressed("records.bin", Records(600));
    SaveGood("good-compressed", a, a.archive.build());
  }
  {
    GoodArchive a(0, 1);
    a.group({{"a.txt", Prose(400, 3)}, {"b.bin", Records(300)}, {"c.txt", Prose(200, 4)}});
    SaveGood("good-solid", a, a.archive.build());
  }
  {
    GoodArchive a;
    a.group({{"one.txt", Prose(120, 5)}, {"two.txt", vd::test::ToBytes("second member\r\n")}});
    SaveGood("good-stored-group", a, a.archive.build());
  }
  {
    GoodArchive a(100);
    a.archive.prefixByte = 'M';
    // The name is given in CP1251, the form in which the archive stores it.
    a.stored(W("справка.txt"), Prose(64, 6));
    SaveGood("good-prefix", a, a.archive.build());
  }
  {
    GoodArchive a(0, 2);
    a.stored("data\\stored.txt", Prose(50, 7));
    a.compressed("data\\packed.txt", Prose(900, 8));
    SaveGood("good-directory-first", a, a.archive.buildDirectoryFirst());
  }
}

// One stored file of 40 bytes. Most bad archives start from this and change one field.
ArchiveBytes OneStored() {
  ArchiveBytes a;
  a.addStored("file.txt", Prose(40, 9));
  return a;
}

void BadArchives() {
  {
    Bytes f = OneStored().build();
    f[0] = 'X';  // the only signature gone
    Save("bad-signature.cxf", f);
  }
  {
    Bytes f = OneStored().build();
    f.resize(21);  // one byte below the smallest archive
    Save("bad-short.cxf", f);
  }
  {
    // The signature sits 21 bytes before the end: too late to hold a header.
    Bytes f(40, 0x20);
    // The signature bytes, followed by 17 zeros, so 21 bytes run from the signature to the end.
    const Bytes sig = {0x43, 0x58, 0x46, 0x1A};
    f.insert(f.end(), sig.begin(), sig.end());
    f.insert(f.end(), 17, 0);
    Save("bad-signature-late.cxf", f);
  }
  {
    ArchiveBytes a = OneStored();
    // A version value the reader must refuse as another version.
    a.version = 0x74;
    Save("bad-version.cxf", a.build());
  }
  {
    ArchiveBytes a = OneStored();
    a.checksum = 0x12345678;
    Save("bad-directory-checksum.cxf", a.build());
  }
  {
    ArchiveBytes a = OneStored();
    a.entries()[0].marker = 0x1C;
    Save("bad-marker.cxf", a.build());
  }
  {
    ArchiveBytes a = OneStored();
    // A name length that reaches far past the end of the file.
    a.entries()[0].nameLength = 60000;
    Save("bad-name-past-end.cxf", a.build());
  }
  {
    ArchiveBytes a = OneStored();
    a.directoryOffset = 0x7FFFFF00;
    Save("bad-directory-offset.cxf", a.build());
  }
  {
    ArchiveBytes a = OneStored();
    a.entryCount = 0xFFFFFFFF;
    Save("bad-entry-count.cxf", a.build());
  }
  {
    ArchiveBytes a = OneStored();
    a.entries()[0].offset = 0xFFFFFFF0;
    Save("bad-stored-offset.cxf", a.build());
  }
  {
    ArchiveBytes a = OneStored();
    a.entries()[0].size = 100000;
    Save("bad-stored-size.cxf", a.build());
  }
  {
    ArchiveBytes a;
    a.addStoredGroup({{"one.txt", Prose(120, 5)}, {"two.txt", Prose(30, 6)}});
    a.entries()[1].offset = 130;  // 130 + 30 > 150
    Save("bad-group-slice.cxf", a.build());
  }
  {
    ArchiveBytes a;
    a.addStoredGroup({{"one.txt", Prose(120, 5)}, {"two.txt", Prose(30, 6)}});
    // A packed size for the group that reaches far past the end of the file.
    a.entries()[0].packedSize = 0x7FFFFFF0;
    Save("bad-group-packed-size.cxf", a.build());
  }
  {
    ArchiveBytes a(0, 1);
    a.addCompressedGroup({{"one.txt", Prose(500, 5)}, {"two.txt", Prose(300, 6)}});
    a.entries()[1].size = 400;  // 500 + 400 > 800 decoded bytes
    Save("bad-compressed-group-slice.cxf", a.build());
  }
  {
    ArchiveBytes a(0, 1);
    a.addCompressed("file.txt", Prose(700, 10));
    // The data were compressed with method 1, but the archive now names method 7.
    a.method = 7;
    Save("bad-method.cxf", a.build());
  }
  {
    ArchiveBytes a(0, 1);
    a.addCompressed("file.txt", Prose(700, 10));
    a.method = 0;
    Save("bad-method-zero.cxf", a.build());
  }
  {
    // An archive without entries (padded so that its signature is found).
    ArchiveBytes a;
    Bytes f = a.build();
    f.insert(f.end(), 4, 0);
    Save("bad-nothing.cxf", f);
  }
  {
    // The entry says 300 bytes, its only block brings 700.
    ArchiveBytes a(0, 1);
    a.addCompressed("file.txt", Prose(700, 11));
    a.entries()[0].size = 300;
    Save("bad-block-overshoot.cxf", a.build());
  }
  {
    // A block that declares 10 bytes whose sub-block brings 20.
    vd::SubBlockEncoder prep(vd::MethodTable[1]);
    const Bytes twenty = Prose(20, 12);
    // The sub-block holds all 20 bytes, but the block declares only 10, and the entry's size and
    // CRC cover those 10. This leaves the overshoot as the only fault.
    const Bytes stream = HandBlock(10, {*prep.prepare(0x00, twenty)}, {twenty.size()}, 1);
    ArchiveBytes a(0, 1);
    RawEntry e;
    e.name = "file.txt";
    e.size = 10;
    e.crc = vd::Crc32(twenty.data(), 10);
    // The offset is taken before addData so that the entry points at the start of the stream.
    e.offset = a.here();
    a.addData(stream);
    a.addEntry(e);
    Save("bad-subblock-overshoot.cxf", a.build());
  }
  {
    // A text sub-block of the longest length made of one word-group code: expanded, the words
    // would not fit behind the data in the work buffer.
    std::uint8_t code = 0;
    for (unsigned b = 0; b < 256; ++b) {
      // This picks the first code whose word has at least 3 bytes; code stays 0 if there is none.
      if (vd::WordTable[b].size() >= 3) {
        code = static_cast<std::uint8_t>(b);
        break;
      }
    }
    vd::PreparedSubBlock piece;
    piece.blockType = 0x11;
    piece.length = kLongestSubBlock;
    piece.symbols.assign(kLongestSubBlock, code);
    // The declared length is four times the sub-block length, and it is also passed as the piece's
    // decoded length and used as the entry size; no CRC is set.
    const std::uint32_t declared = kLongestSubBlock * 4;
    const Bytes stream = HandBlock(declared, {piece}, {declared}, 1);
    ArchiveBytes a(0, 1);
    RawEntry e;
    e.name = "words.txt";
    e.size = declared;
    e.offset = a.here();
    a.addData(stream);
    a.addEntry(e);
    Save("bad-filter-overflow.cxf", a.build());
  }
  {
    // The compressed stream ends the file and is cut in its middle.
    ArchiveBytes a(0, 1);
    a.addCompressed("file.txt", Prose(900, 13));
    // The data are halved after the entry was added. buildDirectoryFirst puts the data last, so
    // the cut stream ends the file.
    a.data().resize(a.data().size() / 2);
    Save("bad-truncated-stream.cxf", a.buildDirectoryFirst());
  }
  {
    // Found by fuzzing: a damaged stream whose sub-block length field decodes beyond its 5 bits,
    // giving a sub-block far longer than the work buffer (method 3, second block).
    const Bytes stream = {
        0x00, 0x3F, 0xA0, 0x9C, 0xFA, 0x1B, 0x00, 0x00, 0x03, 0x84, 0xAE, 0x30, 0xAD, 0x70, 0x07,
        0xBA, 0x77, 0xB1, 0x00, 0x3F, 0x00, 0x00, 0x20, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00,
        0xAA, 0x00, 0x00, 0x06, 0x00, 0x3A, 0x00, 0x00, 0x08, 0x66, 0x69, 0x6C, 0x65, 0x2E, 0x74,
        0x78, 0x74, 0x0E, 0x0F, 0xFC, 0x88, 0x05, 0xC1, 0x27, 0x0B, 0x5F, 0xBD, 0xBC, 0x27, 0x3E,
        0x81, 0x29, 0x74, 0x8B, 0xAC, 0x5B, 0x7F, 0xB4, 0x48, 0xC7, 0x5A, 0xA3, 0x14, 0x03, 0x9D,
        0x89, 0xC0, 0xA6, 0xE0, 0x95, 0x26, 0x88, 0xCB, 0x1A, 0x00, 0x06, 0x62, 0x8B, 0xAB, 0x9D,
        0xF1, 0xF3, 0x07, 0x47, 0xFC, 0xFF, 0xE6, 0xBF, 0xB2, 0xE6, 0x41, 0xF8, 0xD0, 0xB6, 0xF3,
        0x4D, 0xD0, 0xC6, 0x53, 0x5A, 0x07, 0x7F, 0xE9};
    ArchiveBytes a(0, 3);
    RawEntry e;
    e.name = "file.bin";
    // The largest size that fits in 31 bits, so the size check does not stop the decoder before it
    // reaches the damaged field.
    e.size = 0x7FFFFFFF;
    e.offset = a.here();
    a.addData(stream);
    a.addEntry(e);
    Save("bad-field-overflow.cxf", a.buildDirectoryFirst());
  }
  {
    // One data byte flipped: the directory is intact, only the entry's check sees it.
    ArchiveBytes a = OneStored();
    a.data()[5] ^= 0x20;
    Save("bad-entry-crc.cxf", a.build());
  }
  {
    ArchiveBytes a(0, 1);
    a.addCompressed("file.txt", Prose(900, 14));
    // Only the stored CRC changes; the compressed data decode to the right bytes.
    a.entries()[0].crc ^= 1;
    Save("bad-compressed-entry-crc.cxf", a.build());
  }
}

// ----- payloads -----

ArchiveBytes DatabaseArchive() {
  // The four files the load needs. Several bad payloads rebuild this list with one file missing,
  // empty or damaged.
  ArchiveBytes a(0, 1);
  a.addCompressed("org.vdb", GoodOrg());
  a.addCompressed("flat.vdb", GoodFlat());
  a.addCompressed("indices.vdb", GoodIndices());
  a.addCompressed("help.chm", Prose(200, 15));
  return a;
}

void Payloads() {
  const Bytes good = DatabaseArchive().build();
  Save("good-database.payload", vd::ScramblePayload(good));
  {
    Bytes p = vd::ScramblePayload(good);
    // One bit flipped in the middle of the scrambled payload.
    p[p.size() / 2] ^= 0x01;
    Save("bad-payload-flipped.payload", p);
  }
  {
    Bytes p = vd::ScramblePayload(good);
    // The two swaps reverse the order of the last 4 bytes: a b c d becomes d c b a.
    std::swap(p[p.size() - 4], p[p.size() - 1]);
    std::swap(p[p.size() - 3], p[p.size() - 2]);
    Save("bad-payload-le-trailer.payload", p);
  }
  {
    Bytes p = vd::ScramblePayload(good);
    // Nine bytes appended; the test reads this file with the good payload's archive size.
    Append(p, vd::test::ToBytes("SIGNATURE"));
    Save("bad-payload-appended.payload", p);
  }
  {
    Bytes p = vd::ScramblePayload(good);
    // One byte removed from the front; this file is also read with the good payload's archive
    // size.
    p.erase(p.begin());
    Save("bad-payload-short.payload", p);
  }
  {
    ArchiveBytes a(0, 1);
    a.addCompressed("org.vdb", GoodOrg());
    a.addCompressed("flat.vdb", GoodFlat());
    a.addCompressed("indices.vdb", GoodIndices());
    Save("bad-payload-missing-help.payload", vd::ScramblePayload(a.build()));
  }
  {
    ArchiveBytes a(0, 1);
    a.addCompressed("org.vdb", GoodOrg());
    a.addCompressed("flat.vdb", GoodFlat());
    a.addCompressed("indices.vdb", GoodIndices());
    // A default entry with only a name, so help.chm is present but empty.
    RawEntry empty;
    empty.name = "help.chm";
    a.addEntry(empty);
    Save("bad-payload-empty-file.payload", vd::ScramblePayload(a.build()));
  }
  {
    ArchiveBytes a(0, 1);
    a.addCompressed("org.vdb", GoodOrg());
    auto rows = FlatRows();
    // Street 5000 lies outside 0..4095. The archive itself is intact, so only the table check
    // during the load refuses it.
    rows[0].street = 5000;
    a.addCompressed("flat.vdb", Flat(kFlatRuns, rows, 3));
    a.addCompressed("indices.vdb", GoodIndices());
    a.addCompressed("help.chm", Prose(200, 15));
    Save("bad-payload-table.payload", vd::ScramblePayload(a.build()));
  }
  {
    ArchiveBytes a = DatabaseArchive();
    // The top bit is flipped in the CRC of the third entry, indices.vdb.
    a.entries()[2].crc ^= 0x80000000u;
    Save("bad-payload-entry-crc.payload", vd::ScramblePayload(a.build()));
  }
  {
    ArchiveBytes a = DatabaseArchive();
    // An archive version the reader refuses, now inside an otherwise valid payload.
    a.version = 0x76;
    Save("bad-payload-archive.payload", vd::ScramblePayload(a.build()));
  }
}

}  // namespace

// The exit status is 2 for a wrong argument count, 1 if any generator throws, and 0 once every
// fixture has been written. Files already written stay behind after a failure.
int main(int argc, char** argv) {
  vd::Utf8CommandLine arguments(argc, argv);
  if (arguments.argc() != 2) {
    std::cerr << "usage: make_file_fixtures OUTPUT-FOLDER\n";
    return 2;
  }
  try {
    g_out = vd::PathFromUtf8(arguments.argv()[1]);
    DatabaseFiles();
    GoodArchives();
    BadArchives();
    Payloads();
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
