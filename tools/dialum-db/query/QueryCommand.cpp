// dialum-db query: the window's look-ups from the command line. The field texts are taken as a
// person would type them (UTF-8, any case), go through the same search state as the window, and
// each row comes out as one tab-separated UTF-8 line: running number, then the column texts.
#include <array>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Commands.h"
#include "cli/ExitStatus.h"
#include "common/Cp1251.h"
#include "directory/DialingCodes.h"
#include "directory/DirectoryFileError.h"
#include "directory/DirectoryFileLoaders.h"
#include "directory/DirectoryTables.h"
#include "directory/FileImage.h"
#include "directory/ResultList.h"
#include "directory/SearchState.h"
#include "files/FileIo.h"
#include "platform/PathText.h"

namespace vd::dialumdb {

namespace {

using cli::kExitUsage;
// The look-up's only failure: the database files cannot be read.
constexpr int kExitDataError = cli::kExitFatal;

// Printed to `out` on --help and to `err` after any usage error, so the person sees the rules with
// the complaint.
constexpr std::string_view kUsage =
    "usage: dialum-db query VDB_DIR PAGE [options]\n"
    "Looks entries up with the window's rules and prints one numbered, tab-separated line per\n"
    "row. VDB_DIR holds indices.vdb, flat.vdb and org.vdb. Each page takes its own options:\n"
    "  flat   residential phones:   --surname T --initials T --phone T --address T\n"
    "                               --sort phone|name\n"
    "  org    organisation phones:  --org T --dep T --phone T --address T --sort phone|org|dep\n"
    "  phone  whose number is it:   --phone T\n"
    "  codes  dialing codes:        --town T   (needs no database files; VDB_DIR may be -)\n"
    "Texts T follow the window's query rules (& anchors, * and ? wildcards); like the window, the\n"
    "look-up takes Ё and Е for one letter unless --exact is given.\n"
    "Exit status: 0 success; 1 the database files cannot be read; 3 usage error.\n";

// Thrown by ParseQuery and FieldText and caught only in RunQuery, which turns it into exit status
// 3; the load's failures come through std::exception instead and give status 1.
struct UsageError {
  std::string message;
};

struct PageName {
  std::string_view name;
  SearchPage page;
};
// Maps the PAGE positional to its SearchPage; a name not listed here is a usage error.
constexpr std::array<PageName, 4> kPages = {{{"flat", SearchPage::Flat},
                                             {"org", SearchPage::Org},
                                             {"phone", SearchPage::Phone},
                                             {"codes", SearchPage::Codes}}};

struct FieldOption {
  std::string_view option;
  SearchPage page;
  SearchField field;
};
// One option name can stand on several pages (--phone on three, --address on two), so an entry is
// found by the pair of name and page; for example --phone on the phone page fills PhonePhone, on
// the org page OrgPhone.
constexpr std::array<FieldOption, 10> kFieldOptions = {{
    {"--surname", SearchPage::Flat, SearchField::FlatSur},
    {"--initials", SearchPage::Flat, SearchField::FlatIni},
    {"--phone", SearchPage::Flat, SearchField::FlatPhone},
    {"--address", SearchPage::Flat, SearchField::FlatAdr},
    {"--org", SearchPage::Org, SearchField::OrgName},
    {"--dep", SearchPage::Org, SearchField::OrgDep},
    {"--phone", SearchPage::Org, SearchField::OrgPhone},
    {"--address", SearchPage::Org, SearchField::OrgAddr},
    {"--phone", SearchPage::Phone, SearchField::PhonePhone},
    {"--town", SearchPage::Codes, SearchField::CodesTown},
}};

struct SortColumn {
  std::string_view value;
  SearchPage page;
  int column;
};
// The column numbers are passed to clickColumn as they stand; the same value can mean different
// columns, "phone" being column 1 on both flat and org.
constexpr std::array<SortColumn, 5> kSorts = {{{"phone", SearchPage::Flat, 1},
                                               {"name", SearchPage::Flat, 2},
                                               {"phone", SearchPage::Org, 1},
                                               {"org", SearchPage::Org, 2},
                                               {"dep", SearchPage::Org, 3}}};

// Field texts stay in the order the options were given; letters stays YoAsYe unless --exact is
// met.
struct QueryRequest {
  std::filesystem::path directory;
  SearchPage page = SearchPage::Flat;
  std::vector<std::pair<SearchField, std::string>> fields;  // Windows-1251, upper case
  std::optional<int> sortColumn;
  LetterMatching letters = LetterMatching::YoAsYe;
};

// Answers without regard to page, so an option of another page passes here and is refused later as
// not belonging, while a misspelt one is refused as unknown.
bool IsKnownOption(std::string_view name) {
  if (name == "--sort") return true;
  for (const FieldOption& entry : kFieldOptions) {
    if (entry.option == name) return true;
  }
  return false;
}

// What the window's field would hold after the person typed `utf8`: upper case, Windows-1251.
std::string FieldText(std::string_view option, std::string_view utf8) {
  const std::optional<std::string> cp1251 = Utf8ToCp1251(utf8);
  if (!cp1251) {
    throw UsageError{std::string(option) + ": the text cannot be written in Windows-1251"};
  }
  return Cp1251ToUpper(*cp1251);
}

// Two passes: the page is only known once both positionals are read, and options may stand before
// them, so options are gathered first and matched to the page afterwards.
QueryRequest ParseQuery(const std::vector<std::string>& args) {
  QueryRequest request;
  std::vector<std::string_view> positionals;
  std::vector<std::pair<std::string_view, std::string_view>> options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // --exact takes no value and is the only option that may stand without one.
    if (arg == "--exact") {
      if (request.letters == LetterMatching::Exact) throw UsageError{"--exact is given twice"};
      request.letters = LetterMatching::Exact;
    } else if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      // Both "--name=value" and "--name value" are taken; with no '=' the find gives npos and
      // substr keeps the whole argument as the name, and the next argument is taken as the value
      // whatever it looks like.
      const std::size_t equals = arg.find('=');
      const std::string_view name = arg.substr(0, equals);
      if (!IsKnownOption(name)) throw UsageError{"unknown option " + std::string(name)};
      if (equals != std::string_view::npos) {
        options.emplace_back(name, arg.substr(equals + 1));
      } else if (i + 1 < args.size()) {
        options.emplace_back(name, args[++i]);
      } else {
        throw UsageError{std::string(name) + " needs a value"};
      }
    } else {
      positionals.push_back(arg);
    }
  }
  // Exactly two positionals, so a stray word or a value left without its option ends here.
  if (positionals.size() != 2) throw UsageError{"expected VDB_DIR and PAGE"};
  request.directory = PathFromUtf8(positionals[0]);
  const PageName* page = nullptr;
  for (const PageName& entry : kPages) {
    if (entry.name == positionals[1]) page = &entry;
  }
  if (!page) throw UsageError{"unknown page " + std::string(positionals[1])};
  request.page = page->page;

  // Any option, --sort included, may be given once; "--phone=1" followed by "--phone 2" is refused
  // too.
  std::vector<std::string_view> seen;
  for (const auto& [name, value] : options) {
    for (std::string_view earlier : seen) {
      if (earlier == name) throw UsageError{std::string(name) + " is given twice"};
    }
    seen.push_back(name);
    if (name == "--sort") {
      // At most one kSorts entry matches a page and value pair, so the loop sets the column once
      // or not at all.
      for (const SortColumn& sort : kSorts) {
        if (sort.page == request.page && sort.value == value) request.sortColumn = sort.column;
      }
      if (!request.sortColumn) {
        throw UsageError{"--sort " + std::string(value) + " is not a column of the " +
                         std::string(page->name) + " page"};
      }
      continue;
    }
    const FieldOption* field = nullptr;
    for (const FieldOption& entry : kFieldOptions) {
      if (entry.option == name && entry.page == request.page) field = &entry;
    }
    if (!field) {
      throw UsageError{std::string(name) + " does not belong to the " + std::string(page->name) +
                       " page"};
    }
    // Converted now, so a text that cannot be written in Windows-1251 stops the command before any
    // file is read.
    request.fields.emplace_back(field->field, FieldText(name, value));
  }
  return request;
}

// The tables hold views into the file images rather than copies, so both are kept together in one
// object that lives until the rows are printed.
struct LoadedDirectory {
  std::unique_ptr<DirectoryTables> tables = std::make_unique<DirectoryTables>();
  std::array<FileImage, 3> images;  // the tables view into them
};

// All three files are read before any is parsed; any read or parse failure throws and RunQuery
// reports it with status 1.
void LoadDirectory(const std::filesystem::path& directory, LoadedDirectory& loaded) {
  loaded.images[0] = ReadFileImage(directory / kIndicesFileName);
  loaded.images[1] = ReadFileImage(directory / kOrgFileName);
  loaded.images[2] = ReadFileImage(directory / kFlatFileName);
  LoadIndicesFile(*loaded.tables, loaded.images[0]);
  LoadOrgFile(*loaded.tables, loaded.images[1]);
  LoadFlatFile(*loaded.tables, loaded.images[2]);
}

// Each row becomes one line, its caption first and then each column converted from Windows-1251 to
// UTF-8, and is written in one piece; the flush at the end lets RunQuery see a failed write in
// out.good().
void PrintRows(const SearchState& state, SearchPage page, std::ostream& out) {
  ResultRow row;
  std::string line;
  for (std::size_t r = 0; r < state.rowCount(page); ++r) {
    state.row(page, r, row);
    line = row.caption;
    for (std::size_t c = 0; c < row.columnCount; ++c) {
      line += '\t';
      line += Cp1251ToUtf8(row.columns[c]);
    }
    line += '\n';
    out << line;
  }
  out.flush();
}

}  // namespace

// --help or -h anywhere, even where an option's value would stand, prints the usage and ends with
// 0 before anything is parsed.
int RunQuery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return 0;
    }
  }
  QueryRequest request;
  try {
    request = ParseQuery(args);
  } catch (const UsageError& error) {
    err << "dialum-db query: " << error.message << '\n' << kUsage;
    return kExitUsage;
  }

  LoadedDirectory loaded;
  // The codes page needs no database files, so the tables stay default-constructed and VDB_DIR is
  // never looked at.
  if (request.page != SearchPage::Codes) {
    try {
      LoadDirectory(request.directory, loaded);
    } catch (const std::exception& error) {
      err << "dialum-db query: " << error.what() << '\n';
      return kExitDataError;
    }
  }
  // Called on both paths, so the dialing codes exist even when no files were loaded.
  BuildDialingCodes(*loaded.tables);

  SearchState state(*loaded.tables);
  state.setLetterMatching(request.letters);
  for (const auto& [field, text] : request.fields) state.setFieldText(field, text);
  // With --sort the page is reached through the column click for that page and column; without it,
  // through showPage.
  if (request.sortColumn) {
    state.clickColumn(request.page, *request.sortColumn);
  } else {
    state.showPage(request.page);
  }
  PrintRows(state, request.page, out);
  // The reverse look-up keeps what the window keeps; a full list may have left entries out.
  if (request.page == SearchPage::Phone && state.rowCount(request.page) >= PhoneSearchCap) {
    err << "dialum-db query: the list stops at " << PhoneSearchCap
        << " rows, as the window's does; more entries may match: give more digits\n";
  }
  // A failed write to `out` gives the same status 1 as unreadable database files.
  return out.good() ? 0 : kExitDataError;
}

}  // namespace vd::dialumdb
