/*
 * Loads databases end to end. Each test writes a program file ending in a scrambled archive built
 * from ArchiveItems, has LoadDatabase unpack it into a private temporary folder, and checks the
 * images, tables and edition it returns. Failure tests catch the UserFacingError thrown and
 * compare its text, caption, icon and top-most flag, plus the detail an UnpackError carries.
 * FaultyFileSystem hooks fail chosen file calls, and bomb archives declare sizes no directory can
 * hold. Every test that loads from temp_ also requires that folder to be empty afterwards, whether
 * the load succeeded or failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "archive/ArchiveWriter.h"
#include "common/FatalError.h"
#include "payload/ArchiveSizeMark.h"
#include "payload/LoadDatabase.h"
#include "payload/LoadErrors.h"
#include "payload/Payload.h"
#include "payload/PayloadEmbedding.h"
#include "payload/PrivateTempDirectory.h"
#include "support/BombArchives.h"
#include "support/Bytes.h"
#include "support/FaultyFileSystem.h"
#include "support/Files.h"
#include "support/Locations.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ToBytes;

// The smallest database the loaders take: no streets or localities, no organisation lines, and
// one resident, ИВАНОВ И.П. (Windows-1251), on number 2 (run table 00 00 01).
const Bytes kIndices = {0x00, 0x00, 0x00, 0x00};
// The successful loads compare the returned images byte for byte against these three.
const Bytes kOrg = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// The first test expects exactly one flat entry, with phone 2, whose name text is bytes 5 through
// 13 of this image.
const Bytes kFlat = {0x01, 0x00, 0x00, 0x00, 0x01, 0xC8, 0xC2, 0xC0, 0xCD, 0xCE, 0xC2,
                     0x01, 0xC8, 0xCF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// Its size also sets the length the short-read file reports.
const Bytes kHelp = ToBytes("<html>help</html>");
constexpr FatStamp kStamp{21199, 21135};  // 2021-06-15 10:20:30

// The content lambda holds its own copy of bytes, so each item keeps its content after the
// caller's vector goes; folders pass no lambda.
ArchiveItem File(std::string name, Bytes bytes) {
  return ArchiveItem{std::move(name), false, kStamp, 0x20, [bytes] { return bytes; }, {}};
}

ArchiveItem Folder(std::string name) {
  return ArchiveItem{std::move(name), true, kStamp, 0x10, {}, {}};
}

// The four entries a load requires; the failure cases drop or replace one of them through With.
std::vector<ArchiveItem> GoodItems() {
  return {File("org.vdb", kOrg), File("flat.vdb", kFlat), File("indices.vdb", kIndices),
          File("help.chm", kHelp)};
}

Bytes Pack(const std::vector<ArchiveItem>& items) {
  return BuildArchive(items, WriteOptions{});
}

// Erases every item with this name, then appends a new one only when bytes is set: std::nullopt
// removes the entry, while an empty Bytes keeps it with no content, as in the empty help file
// case.
std::vector<ArchiveItem> With(std::vector<ArchiveItem> items, const std::string& name,
                              std::optional<Bytes> bytes) {
  std::erase_if(items, [&](const ArchiveItem& item) { return item.name == name; });
  if (bytes) items.push_back(File(name, *bytes));
  return items;
}

// work_ holds the program files and anything the tests write themselves; temp_ is the folder loads
// unpack into and must end up empty.
class Loading : public ::testing::Test {
 protected:
  // A program file that carries `archive`, as the build makes it.
  fs::path ProgramCarrying(const Bytes& archive) {
    const fs::path program = work_.path() / "program";
    // The literal is split so the hex escape ends after 7F; written as one string, the E and F
    // that follow would be read as further hex digits.
    test::WriteFile(program, test::Concat({ToBytes("\x7F"
                                                   "ELF program text"),
                                           ScramblePayload(archive)}));
    return program;
  }

  // The successful tests leave files as nullptr; the fault tests pass a FaultyFileSystem.
  LoadOptions Options(FileSystem* files = nullptr) const { return {temp_.path(), files}; }

  bool TempIsEmpty() const { return fs::is_empty(temp_.path()); }

  PrivateTempDirectory work_{PrivateTempDirectory::SystemTempParent(), "vdtest"};
  PrivateTempDirectory temp_{PrivateTempDirectory::SystemTempParent(), "vdtest"};
};

TEST_F(Loading, BuildsImagesAndTablesAndLeavesNothingOnDisk) {
  std::vector<ArchiveItem> items = GoodItems();
  // Entries beyond the four are unpacked too, and go with the rest.
  items.push_back(Folder("extra"));
  items.push_back(File("extra\\notes.txt", ToBytes("not part of the database")));
  const Bytes archive = Pack(items);

  // archive.size() is the room the program reads; one byte more is the damaged payload case below.
  const auto database = LoadDatabase(ProgramCarrying(archive), archive.size(), Options());

  EXPECT_EQ(Bytes(database->OrgImage.bytes().begin(), database->OrgImage.bytes().end()), kOrg);
  EXPECT_EQ(Bytes(database->FlatImage.bytes().begin(), database->FlatImage.bytes().end()), kFlat);
  EXPECT_EQ(Bytes(database->IndicesImage.bytes().begin(), database->IndicesImage.bytes().end()),
            kIndices);
  EXPECT_EQ(Bytes(database->HelpImage.bytes().begin(), database->HelpImage.bytes().end()), kHelp);
  // An assertion, since the next lines index FlatEntries[0].
  ASSERT_EQ(database->tables.flatCount, 1);
  EXPECT_EQ(database->tables.FlatEntries[0].phone, 2u);
  EXPECT_EQ(database->tables.FlatEntries[0].nameText, "\xC8\xC2\xC0\xCD\xCE\xC2\x01\xC8\xCF");
  EXPECT_EQ(database->tables.orgEntryCount, 0);
  // Only required to be positive, even though the indices image is all zeros.
  EXPECT_GT(database->tables.codeCount, 0);
  EXPECT_TRUE(TempIsEmpty());
}

// A program keeps room for later editions: an archive padded to the size it reads loads whether
// the zeros in front are few or more than the reader looks through for an archive's start.
TEST_F(Loading, LoadsAnArchivePaddedToTheRoomAProgramReserves) {
  const Bytes archive = Pack(GoodItems());
  // 1 << 20 is 1,048,576 bytes, so in the second pass nearly all of the window read is zero
  // padding.
  for (const std::size_t room : {archive.size() + 10, std::size_t{1} << 20}) {
    const std::optional<Bytes> padded = PadArchive(archive, room);
    ASSERT_TRUE(padded.has_value());
    // The room, not the archive's own size, is what the program passes.
    const auto database = LoadDatabase(ProgramCarrying(*padded), room, Options());
    EXPECT_EQ(Bytes(database->FlatImage.bytes().begin(), database->FlatImage.bytes().end()), kFlat)
        << room;
    EXPECT_TRUE(TempIsEmpty()) << room;
  }
}

// The edition travels beside the database files; an archive without it, or with one the program
// could not show, still loads, and the program names the edition of its build.
TEST_F(Loading, TakesTheEditionTheArchiveNamesAndLoadsWithoutOne) {
  struct Case {
    std::optional<Bytes> text;
    std::optional<Edition> edition;
  };
  // The second case carries no edition.txt at all; the third has a value that is not valid UTF-8.
  // Both must still load, with no edition.
  const Case cases[] = {
      {ToBytes("town = Новоград\nedition = 2027.1\n"), Edition{"Новоград", "2027.1"}},
      {std::nullopt, std::nullopt},
      {ToBytes("town = \xCD\xEE\xE2\xEE\nedition = 1\n"), std::nullopt},
  };
  for (const Case& c : cases) {
    const Bytes archive = Pack(With(GoodItems(), "edition.txt", c.text));
    const auto database = LoadDatabase(ProgramCarrying(archive), archive.size(), Options());
    EXPECT_EQ(database->edition, c.edition);
    // The tables load in every case, so a missing or refused edition never fails the load.
    EXPECT_EQ(database->tables.flatCount, 1);
    EXPECT_TRUE(TempIsEmpty());
  }
}

// What the user is shown: the text, the caption, the icon and whether the box stays on top.
struct Shown {
  std::string text;
  std::string caption;
  MessageIcon icon;
  bool topMost;
  // Compares all four fields, so a wrong icon or top-most flag fails just as wrong text does.
  bool operator==(const Shown&) const = default;
};

// Lets gtest print a Shown in failure messages, the icon as its number.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << '"' << s.text << "\" / \"" << s.caption << "\" icon " << static_cast<int>(s.icon)
             << (s.topMost ? " top-most" : "");
}

// Every unpacking failure shows this: no icon and not top-most, unlike the payload errors below.
const Shown kUnpacking{"Ошибка распаковки базы данных.", "Ошибка", MessageIcon::None, false};

// Returns std::nullopt when load returns normally, otherwise the four shown fields of the error.
// detail is written only for an UnpackError when a string was passed; other exceptions propagate.
std::optional<Shown> ShownBy(const std::function<void()>& load, std::string* detail = nullptr) {
  try {
    load();
    return std::nullopt;
  } catch (const UserFacingError& error) {
    if (const auto* unpack = dynamic_cast<const UnpackError*>(&error); unpack && detail) {
      *detail = unpack->detail();
    }
    return Shown{error.what(), error.caption(), error.icon(), error.topMost()};
  }
}

// The stored bytes of an entry, damaged in place without touching its recorded checksum.
Bytes WithDamagedContent(Bytes archive, const Bytes& content) {
  // Takes the first match, so callers pass content found nowhere else in the archive for the flip
  // to land in that entry.
  const auto at = std::search(archive.begin(), archive.end(), content.begin(), content.end());
  EXPECT_NE(at, archive.end());
  // Flips bit 0x20 of the fourth byte; with distinctHelp that turns the "m" of "<html>" into "M".
  // Content must be at least four bytes long.
  if (at != archive.end()) *(at + 3) ^= 0x20;
  return archive;
}

TEST_F(Loading, EachFailureShowsItsOwnMessageAndLeavesNothingBehind) {
  const Bytes distinctHelp = ToBytes("<html>a help text found nowhere else</html>");
  struct Case {
    const char* what;
    Bytes archive;
    Shown shown;
    // Matched as a substring, so the empty detail of the last case matches anything.
    std::string detail;  // which step failed, for the unpacking error
  };
  // The last case is not an archive at all, so its error is the fatal one with the error icon,
  // top-most, and no detail.
  const Case cases[] = {
      {"help file missing", Pack(With(GoodItems(), "help.chm", std::nullopt)), kUnpacking,
       "cannot open help.chm"},
      {"flat file stored in a subfolder",
       Pack(With(With(GoodItems(), "flat.vdb", std::nullopt), "sub\\flat.vdb", kFlat)), kUnpacking,
       "cannot open flat.vdb"},
      {"empty help file", Pack(With(GoodItems(), "help.chm", Bytes{})), kUnpacking,
       "help.chm is empty"},
      {"flat file the tables refuse", Pack(With(GoodItems(), "flat.vdb", Bytes{0x05, 0x00})),
       kUnpacking, "flat.vdb: "},
      {"entry that fails its check",
       WithDamagedContent(Pack(With(GoodItems(), "help.chm", distinctHelp)), distinctHelp),
       kUnpacking, "failed its check"},
      {"payload that holds no archive", ToBytes("a checksummed payload, but no CTXf in it"),
       Shown{"Not a CTXf archive!", "Fatal error!", MessageIcon::Error, true}, ""},
  };
  for (const Case& c : cases) {
    const fs::path program = ProgramCarrying(c.archive);
    std::string detail;
    EXPECT_EQ(ShownBy([&] { LoadDatabase(program, c.archive.size(), Options()); }, &detail),
              c.shown)
        << c.what;
    EXPECT_NE(detail.find(c.detail), std::string::npos) << c.what << ": " << detail;
    EXPECT_TRUE(TempIsEmpty()) << c.what;
  }
}

TEST_F(Loading, PayloadFailuresComeFirstWithTheErrorIcon) {
  const Bytes archive = Pack(GoodItems());
  const fs::path program = ProgramCarrying(archive);
  const Shown damaged{"База данных повреждена.\nПопробуйте переустановить программу.", "Ошибка",
                      MessageIcon::Error, false};
  // Built for an archive one byte longer: the window read is off by one.
  EXPECT_EQ(ShownBy([&] { LoadDatabase(program, archive.size() + 1, Options()); }), damaged);
  // A program file that does not exist gives the open error instead.
  EXPECT_EQ(ShownBy([&] { LoadDatabase(work_.path() / "absent", archive.size(), Options()); }),
            (Shown{"Ошибка открытия файла базы данных.", "Ошибка", MessageIcon::Error, false}));
  EXPECT_TRUE(TempIsEmpty());
}

TEST_F(Loading, FileFailuresOnTheWayAreTheUnpackingError) {
  const Bytes archive = Pack(GoodItems());
  const fs::path program = ProgramCarrying(archive);
  // The temporary archive is vdm.tmp and the help file help.chm; each hook fails only its file,
  // matched by name, and sends every other path to the local file system.
  const auto isArchive = [](const fs::path& p) { return p.filename() == "vdm.tmp"; };
  const auto isHelp = [](const fs::path& p) { return p.filename() == "help.chm"; };

  struct Case {
    const char* what;
    std::function<void(test::FaultyFileSystem&)> fault;
  };
  const Case cases[] = {
      {"temporary archive cannot be created",
       [&](test::FaultyFileSystem& files) {
         files.onCreateForWriting = [&](const fs::path& p) -> std::unique_ptr<InPlaceOutputFile> {
           // A null result is how this hook reports a file that cannot be created.
           if (isArchive(p)) return nullptr;
           return LocalFileSystem().createForWriting(p);
         };
       }},
      {"disk full while writing the temporary archive",
       [&](test::FaultyFileSystem& files) {
         files.onCreateForWriting = [&](const fs::path& p) -> std::unique_ptr<InPlaceOutputFile> {
           if (isArchive(p)) return std::make_unique<test::FullDiskFile>();
           return LocalFileSystem().createForWriting(p);
         };
       }},
      {"extracted help file reads short",
       [&](test::FaultyFileSystem& files) {
         files.onOpenInput = [&](const fs::path& p) -> std::unique_ptr<InputFile> {
           // Reports the real help size but hands over at most 3 bytes per read.
           if (isHelp(p)) return std::make_unique<test::ShortReadFile>(kHelp.size(), 3);
           std::error_code error;
           // The error is dropped here; when a hook returns null, FaultyFileSystem::openInput sets
           // io_error itself.
           return LocalFileSystem().openInput(p, error);
         };
       }},
      {"no memory for the help file",
       [&](test::FaultyFileSystem& files) {
         files.onOpenInput = [&](const fs::path& p) -> std::unique_ptr<InputFile> {
           // A size of 2^64 − 1 with nothing delivered; as the case name says, the loader cannot
           // hold such a file, and that must still show the unpacking error.
           if (isHelp(p)) return std::make_unique<test::ShortReadFile>(~std::uint64_t{0}, 0);
           std::error_code error;
           return LocalFileSystem().openInput(p, error);
         };
       }},
  };
  for (const Case& c : cases) {
    // A fresh file system per case, so a hook set for one case never carries over to the next.
    test::FaultyFileSystem files;
    c.fault(files);
    EXPECT_EQ(ShownBy([&] { LoadDatabase(program, archive.size(), Options(&files)); }), kUnpacking)
        << c.what;
    EXPECT_TRUE(TempIsEmpty()) << c.what;
  }
}

// A payload that declares more than a directory's files can be is refused before any of its
// entries is written: only the temporary archive itself is ever created.
TEST_F(Loading, ArchivesDeclaringMoreThanADirectoryHoldsAreRefusedBeforeWriting) {
  std::vector<vd::test::BombArchive> bombs = vd::test::BombArchives();
  {
    vd::test::ArchiveBytes tooBigFlat;
    tooBigFlat.addStored("indices.vdb", kIndices);
    vd::test::RawEntry flat;
    // Only the declared size is large; no data for it is written.
    flat.size = 40'000'000;  // more than 32,768 residential entries can fill
    flat.flags = 2;
    flat.offset = tooBigFlat.here();
    flat.name = "flat.vdb";
    tooBigFlat.addEntry(flat);
    bombs.push_back({"flat.vdb larger than it can be", tooBigFlat.build(), 0});
  }
  for (const auto& bomb : bombs) {
    SCOPED_TRACE(bomb.shape);
    const fs::path program = ProgramCarrying(bomb.bytes);
    test::FaultyFileSystem files;
    std::vector<std::string> created;
    // Records every file created; a refusal before writing leaves vdm.tmp as the only name.
    files.onCreateForWriting = [&](const fs::path& p) {
      created.push_back(p.filename().string());
      return LocalFileSystem().createForWriting(p);
    };
    std::string detail;
    EXPECT_EQ(ShownBy([&] { LoadDatabase(program, bomb.bytes.size(), Options(&files)); }, &detail),
              kUnpacking);
    EXPECT_NE(detail.find("more than"), std::string::npos) << detail;
    EXPECT_EQ(created, std::vector<std::string>{"vdm.tmp"});
    EXPECT_TRUE(TempIsEmpty());
  }
}

// The first call reads the file and deletes it, so the second finds nothing and shows the
// unpacking error.
TEST_F(Loading, ReadFileImageTakesTheFileWholeAndDeletesIt) {
  test::WriteFile(work_.path() / "flat.vdb", kFlat);
  const FileImage image = ReadFileImage(work_.path(), "flat.vdb", LocalFileSystem());
  EXPECT_EQ(Bytes(image.bytes().begin(), image.bytes().end()), kFlat);
  EXPECT_FALSE(fs::exists(work_.path() / "flat.vdb"));

  EXPECT_EQ(ShownBy([&] { ReadFileImage(work_.path(), "flat.vdb", LocalFileSystem()); }),
            kUnpacking);
}

}  // namespace
}  // namespace vd

#ifdef VD_HAS_CARRIER_EXECUTABLE
namespace vd {
namespace {

// The build's own executable with the default database appended after its link, loaded as the
// application loads itself.
TEST(DefaultDatabase, LoadsFromTheExecutableThatCarriesIt) {
  const PrivateTempDirectory temp(PrivateTempDirectory::SystemTempParent(), "vdtest");
  // The program reads the size its build reserved, which leaves room beyond the shipped archive.
  const std::size_t shippedSize = fs::file_size(test::Location("DEFAULT_ARCHIVE"));
  // The carrier's own bytes hold the reserved size, and that size, not the archive's length, is
  // what LoadDatabase is given.
  const std::string carrier = test::Location("CARRIER_EXECUTABLE");
  const std::optional<std::size_t> archiveSize = FindArchiveSizeMark(test::ReadFile(carrier));
  ASSERT_TRUE(archiveSize.has_value());
  // The room is the larger of 1 MiB and twice the shipped archive: 700,000 bytes gives 1,400,000,
  // and 300,000 gives 1,048,576.
  EXPECT_EQ(*archiveSize, std::max<std::size_t>(std::size_t{1} << 20, 2 * shippedSize));
  const auto database = LoadDatabase(carrier, *archiveSize, {temp.path(), nullptr});

  const fs::path sources = test::Location("DEFAULT_DATABASE_DIR");
  const auto same = [&](const FileImage& image, const char* name) {
    EXPECT_EQ(Bytes(image.bytes().begin(), image.bytes().end()), test::ReadFile(sources / name))
        << name;
  };
  same(database->OrgImage, "org.vdb");
  same(database->FlatImage, "flat.vdb");
  same(database->IndicesImage, "indices.vdb");
  same(database->HelpImage, "help.chm");

  const auto count = [](const FileImage& image) {
    // Reads the first two bytes little-endian; for kFlat's 01 00 that is 1, its single entry.
    return static_cast<unsigned>(image.data()[0] | (image.data()[1] << 8));
  };
  EXPECT_GT(database->tables.flatCount, 0);
  EXPECT_EQ(database->tables.flatCount, count(database->FlatImage));
  EXPECT_EQ(database->tables.orgEntryCount, count(database->OrgImage));
  EXPECT_GT(database->tables.codeCount, 0);
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

}  // namespace
}  // namespace vd
#endif
