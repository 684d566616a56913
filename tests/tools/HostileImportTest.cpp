// What a hostile sheet or folder can make the import print or do: cells quoted in messages stay a
// line long, the XML parser's own words never reach the terminal, the previous edition's tables
// pass the checks any input passes, and a link another user planted as the output folder in a
// shared folder is not followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DialumDbRun.h"
#include "common/Utf8.h"
#include "directory/DirectoryTables.h"
#include "platform/SharedFolderLinks.h"
#include "sheets/SheetColumns.h"
#include "sheets/SheetFile.h"
#include "support/Files.h"
#include "support/Locations.h"
#include "tables/CellReader.h"
#include "tables/QuotedCell.h"
#ifdef VD_TEST_WORKBOOKS
#include "WorkbookBytes.h"
#endif
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vd::dialumdb {
namespace {

using vd::test::RunDialumDb;
using vd::test::ScratchDirectory;

const std::filesystem::path kSheets = vd::test::Location("SHEETS_DIR");

// A message that quotes a cell shows its start, cut on a character's boundary, and its size; the
// header a place names is cut too.
TEST(HostileImport, MessagesQuoteAFewDozenCharactersOfACell) {
  const std::string huge = "Ж" + std::string(100'000, 'x');
  Diagnostics diagnostics;
  const CsvRecord record{2, {huge, huge, "Ёлка\n" + huge}, {}, false};
  const ColumnNumbers columns = {{"phone", 1}, {"initials", 2}, {"surname", 3}};
  CellReader reader("t.csv", record, columns, diagnostics);
  reader.Phone("phone");
  reader.Initials("initials");
  reader.Text("surname");
  const CsvRecord header{1, {huge}, {}, false};
  MatchSheetHeader(header, ResidentSheetColumns(), "t.csv", diagnostics);
  // A place names its column's header, cut the same way.
  diagnostics.LetterColumns("t.csv", record.fields);
  ASSERT_GE(diagnostics.items().size(), 4u);
  for (const Diagnostic& d : diagnostics.items()) {
    const std::string line = FormatDiagnostic(d);
    EXPECT_EQ(line.find(std::string(kQuotedCellCharacters, 'x')), std::string::npos)
        << line.substr(0, 600);
    EXPECT_TRUE(IsValidUtf8(line)) << line.substr(0, 600);
  }
  EXPECT_NE(FormatDiagnostic(diagnostics.items()[0])
                .find("\"Ж" + std::string(39, 'x') + "\xE2\x80\xA6\" (100002 bytes)"),
            std::string::npos)
      << FormatDiagnostic(diagnostics.items()[0]);
  EXPECT_NE(FormatDiagnostic(diagnostics.items()[2]).find("\"Ёлка\\n"), std::string::npos)
      << "a line break in a quoted cell is shown escaped: "
      << FormatDiagnostic(diagnostics.items()[2]);
  // Invisible characters of the part shown are named, in a cell cut short as in a whole one.
  EXPECT_EQ(QuotedCell("6\u00A052"), "\"6<U+00A0>52\"");
  EXPECT_EQ(QuotedCell("\u00A0" + std::string(100, 'x')),
            "\"<U+00A0>" + std::string(39, 'x') + "\xE2\x80\xA6\" (102 bytes)");
}

#ifdef VD_TEST_WORKBOOKS
// A workbook's sheet names go into the list of its sheets and into every place of a sheet's
// problems: names of any length, and any number of sheets, keep those a line long.
TEST(HostileImport, SheetNamesInMessagesAndPlacesAreCut) {
  if (!ReadsSpreadsheetFiles()) GTEST_SKIP() << "this build reads CSV only";
  const std::string longName(100'000, 'x');
  const std::string row =
      "<table:table-row><table:table-cell><text:p>a</text:p></table:table-cell></table:table-row>";
  std::string sheets;
  for (int i = 0; i < 30; ++i) {
    sheets += "</table:table><table:table table:name=\"" + longName + std::to_string(i) + "\">";
  }
  ScratchDirectory dir;
  dir.Write("book.ods", vd::test::OdsOf(row + sheets + row));
  const auto read = [&](const std::string& sheet, Diagnostics& diagnostics, std::string& note) {
    return ReadSheetFile(dir.path() / "book.ods", "book.ods", SheetEncoding::Detect, diagnostics,
                         note, {sheet, {}});
  };
  Diagnostics diagnostics;
  std::string note;
  EXPECT_FALSE(read("none", diagnostics, note).has_value());
  ASSERT_EQ(diagnostics.items().size(), 1u);
  EXPECT_LT(diagnostics.items()[0].message.size(), 2000u);
  EXPECT_NE(diagnostics.items()[0].message.find("(31 sheets)"), std::string::npos);

  Diagnostics none;
  const auto table = read(longName + "29", none, note);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->sheet, std::string(kQuotedCellCharacters, 'x') + "\u2026");
  EXPECT_LT(note.size(), 200u);
}

// The parser's messages (a huge text node, a raw excerpt of the file) are its own; the user sees
// only the tool's, each line naming the file or the tool.
TEST(HostileImport, OnlyTheToolsOwnMessagesReachTheTerminal) {
  if (!ReadsSpreadsheetFiles()) GTEST_SKIP() << "this build reads CSV only";
  ScratchDirectory dir;
  dir.Write("res.ods", vd::test::OdsOf("<table:table-row><table:table-cell><text:p>" +
                                       std::string(11'000'000, 'x') +
                                       "</text:p></table:table-cell></table:table-row>"));
  dir.Write("bad.xlsx", vd::test::XlsxOf("<row><c><v>1</v></c></row><row>\x01</row>"));
  std::filesystem::copy(kSheets / "town-utf8-organisations.csv", dir.path() / "org.csv");
  for (const char* sheet : {"res.ods", "bad.xlsx"}) {
    SCOPED_TRACE(sheet);
    const auto run = RunDialumDb(dir, "import " + std::string(sheet) + " org.csv out");
    EXPECT_EQ(run.status, 1);
    for (const char* parsers : {"parser error", "xmlSAX2", "Entity:", "^\n", "\x01"}) {
      EXPECT_EQ(run.err.find(parsers), std::string::npos) << parsers << "\n" << run.err;
    }
    EXPECT_EQ(run.err.find(std::string(41, 'x')), std::string::npos);
    EXPECT_NE(run.err.find(sheet + std::string(": error: the workbook's ")), std::string::npos)
        << run.err;
    EXPECT_LT(run.err.size(), 2000u);
  }
}
#endif

// The last edition's tables are checked as `compile` checks them: tables it would refuse (here,
// more organisations than the directory holds) give no ids.
TEST(HostileImport, PreviousTablesAreHeldToTheLimitsOfCompile) {
  ScratchDirectory dir;
  const auto sheets = (kSheets / "town-utf8-residents.csv").string() + " " +
                      (kSheets / "town-utf8-organisations.csv").string();
  ASSERT_EQ(RunDialumDb(dir, "import -q " + sheets + " old").status, 0);
  std::string organisations = "\xEF\xBB\xBFid,name,street_id,house,office\n";
  for (std::size_t id = 0; id <= kOrganisationCapacity; ++id) {
    organisations += std::to_string(id % kOrganisationCapacity) + ",КАФЕ,0,1,\n";
  }
  dir.Write("old/organisations.csv", organisations);
  const auto run = RunDialumDb(dir, "import -q --previous old " + sheets + " new");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("organisations"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the previous edition's tables in old have errors"), std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "new"));
}

// The kernel's rule for links in shared sticky folders: only the link's owner, or the folder's,
// may have it followed there.
TEST(HostileImport, LinksInSharedStickyFoldersAreFollowedAsTheKernelWould) {
  const struct {
    LinkPlace place;
    std::uint32_t user;
    bool follows;
  } cases[] = {
      {{1001, 0, true}, 1000, false},    // another user's link in /tmp
      {{1000, 0, true}, 1000, true},     // one's own link
      {{1001, 1001, true}, 1000, true},  // the folder's owner made it
      {{1001, 0, false}, 1000, true},    // a folder that is not shared sticky
      {{1001, 0, true}, 0, false},       // not even for the administrator
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MayFollowLink(c.place, c.user), c.follows)
        << c.place.linkOwner << " " << c.place.folderOwner << " " << c.user;
  }
}

#ifndef _WIN32
TEST(HostileImport, AnOutputFolderLinkPlantedByAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a link owned by another user needs root";
  ScratchDirectory dir;
  const auto shared = dir.path() / "shared";
  std::filesystem::create_directories(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  std::filesystem::create_directories(dir.path() / "target");
  std::filesystem::create_directory_symlink(dir.path() / "target", shared / "out");
  ASSERT_EQ(::lchown((shared / "out").c_str(), 65534, 65534), 0);
  const auto sheets = (kSheets / "town-utf8-residents.csv").string() + " " +
                      (kSheets / "town-utf8-organisations.csv").string();
  const auto refused = RunDialumDb(dir, "import -q " + sheets + " shared/out");
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_NE(refused.err.find("shared/out is a symbolic link that another user made"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "target"));
  // One's own link there is followed.
  ASSERT_EQ(::lchown((shared / "out").c_str(), 0, 0), 0);
  EXPECT_EQ(RunDialumDb(dir, "import -q " + sheets + " shared/out").status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "target" / "residents.csv"));
}
#endif

}  // namespace
}  // namespace vd::dialumdb
