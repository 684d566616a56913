// Keystroke-by-keystroke cost of the four look-ups on a directory filled to capacity (32,768
// residents, 8,192 organisation lines), from a field's new text to the list's item count
// (normalise, scan, sort), and the cost of formatting the 26 rows a list shows. As the peer, the
// same queries run on the same data in an in-memory SQLite database (LIKE with ORDER BY, indexed
// as a careful user would), in the same process.
//
// Our side compares letters as the window does by default, with Ё and Е as one letter; set
// VD_BENCH_EXACT_LETTERS=1 to time the exact comparison instead (the peer's LIKE is always exact,
// so on the default the row counts of queries with Е may differ from the peer's).
//
// Times are the thread's CPU time per step; the summary at the end gives medians, our 99th
// percentile and the ratio SQLite / ours.
//
// The directory is the builder's synthetic town at full capacity, generated and compiled into a
// private temporary folder at start-up (dialum-db generate --residents 32768 --org-lines 8192,
// then compile). Set VD_BENCH_VDB_DIR to a folder holding indices.vdb, flat.vdb and org.vdb to
// use those instead; without the builder, a similar town is made up in memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "directory/DialingCodes.h"
#include "directory/DirectoryFileLoaders.h"
#include "directory/DirectoryTables.h"
#include "directory/EntryTexts.h"
#include "directory/FileImage.h"
#include "directory/QueryNormalise.h"
#include "directory/SearchState.h"
#include "support/Locations.h"

namespace vd {
namespace {

// Times each search step of the directory against SQLite holding the same data. BenchDirectory
// fills DirectoryTables once, from files, from the builder or at random, and SqlitePeer copies
// them into indexed UTF-8 rows. For each step from Steps(), BM_Ours replays it on a SearchState
// after Prepare resets the fields. BM_Sqlite instead runs SQL built from the patterns that
// SearchState normalised. Both sides store timings in Timings under the step name, and
// PrintSummary joins them after every benchmark has run. Win converts UTF-8 to CP1251 and gives
// "?" for the whole text when conversion fails.
std::string Win(std::string_view utf8) {
  return Utf8ToCp1251(utf8).value_or("?");
}

// ---------------------------------------------------------------------------------------------
// The directory.

class BenchDirectory {
 public:
  // The source is chosen in order: an explicit folder, then the builder, then the random
  // generator. Dialing codes are built afterwards in every case.
  BenchDirectory() {
    if (const char* dir = std::getenv("VD_BENCH_VDB_DIR")) {
      Load(dir);
      source = dir;
    } else if (!GenerateWithBuilder()) {
      Generate();
      source = "made up in memory";
    }
    BuildDialingCodes(*tables);
  }

  std::string source;

  // Built before the constructor body runs, so Load and Generate can fill it.
  std::unique_ptr<DirectoryTables> tables = std::make_unique<DirectoryTables>();

 private:
  // A deque never moves its elements when it grows at the end, so the string_views handed to the
  // tables stay valid for as long as the directory exists.
  std::string_view Keep(std::string text) { return texts_.emplace_back(std::move(text)); }

  void Load(const std::filesystem::path& dir) {
    // A missing file throws with its name.
    const auto read = [&](std::string_view name) {
      std::ifstream in(dir / std::string(name), std::ios::binary);
      if (!in) throw std::runtime_error("cannot open " + std::string(name));
      return FileImage(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                                 std::istreambuf_iterator<char>()));
    };
    // The images are kept in images_ so they live as long as the directory, after the files they
    // came from are removed.
    images_[0] = read(kIndicesFileName);
    images_[1] = read(kOrgFileName);
    images_[2] = read(kFlatFileName);
    LoadIndicesFile(*tables, images_[0]);
    LoadOrgFile(*tables, images_[1]);
    LoadFlatFile(*tables, images_[2]);
  }

  // Runs the builder into a private folder; false when it is not built or fails.
  bool GenerateWithBuilder() {
    const std::filesystem::path tool =
        std::filesystem::path(test::Location("BINARY_DIR")) / "bin" / "dialum-db";
    // A missing builder binary returns false, so the constructor falls back to Generate.
    if (!std::filesystem::exists(tool)) return false;
    std::string folder = (std::filesystem::temp_directory_path() / "vd-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string itself, which is why folder has to be writable.
    if (mkdtemp(folder.data()) == nullptr) return false;
    const std::filesystem::path dir = folder;
    const std::string quoted = "'" + tool.string() + "' ";
    // compile runs only if generate exited with 0. The output of both commands is discarded.
    const bool built = std::system((quoted + "generate --residents 32768 --org-lines 8192 '" +
                                    (dir / "src").string() + "' >/dev/null")
                                       .c_str()) == 0 &&
                       std::system((quoted + "compile -q '" + (dir / "src").string() + "' '" +
                                    (dir / "vdb").string() + "' >/dev/null")
                                       .c_str()) == 0;
    if (built) {
      Load(dir / "vdb");
      source = "dialum-db generate --residents 32768 --org-lines 8192";
    }
    // The folder is removed whether or not the build worked. The tables were already loaded from
    // images that images_ still holds.
    std::filesystem::remove_all(dir);
    return built;
  }

  void Generate() {
    // A fixed seed makes the made-up town the same on every run.
    std::mt19937 random(20241213);
    const auto pick = [&](const auto& list) { return list[random() % std::size(list)]; };

    const char* localityNames[] = {
        "ВАРНЕЛ",  "ЗАРЕЧЬЕ",  "ЛЕСНОЕ", "ГОРКИ",  "БОРОВКА", "ЗАБОЛОТЬЕ", "НОВОСЕЛКИ", "ДУБРАВА",
        "КРАСНОЕ", "СОСНОВКА", "ЛЮБАНИ", "ПОДГАЙ", "ЯСЕНЬ",   "МАЛИНОВКА", "ОЗЕРЦЫ",    "РУДНЯ"};
    for (std::uint16_t id = 0; id < std::size(localityNames); ++id) {
      tables->LocalityById[id] = Keep(Win(localityNames[id]));
    }
    const char* streetStems[] = {
        "ЛЕСНАЯ",      "САДОВАЯ",    "ПОЛЕВАЯ",  "ЛЕНИНА",  "СОВЕТСКАЯ", "МОЛОДЕЖНАЯ", "ШКОЛЬНАЯ",
        "ЦЕНТРАЛЬНАЯ", "НАБЕРЕЖНАЯ", "ЗЕЛЕНАЯ",  "ПОБЕДЫ",  "МИРА",      "КОЛХОЗНАЯ",  "ЗАВОДСКАЯ",
        "ВОКЗАЛЬНАЯ",  "ПЕСЧАНАЯ",   "ГАГАРИНА", "ПУШКИНА", "КИРОВА",    "ОКТЯБРЬСКАЯ"};
    const char* streetKinds[] = {"УЛ. ", "ПЕР. ", "ПР. ", "ТУП. "};
    const std::uint16_t streetCount = 1200;
    for (std::uint16_t id = 0; id < streetCount; ++id) {
      // There are 4 × 20 = 80 kind/stem pairs. Ids 80 and above get the suffix id / 80, so id 250
      // ends in " 3".
      const std::string name = Win(std::string(pick(streetKinds)) + pick(streetStems)) +
                               (id >= 80 ? " " + std::to_string(id / 80) : "");
      tables->streets[id] = Street{static_cast<std::uint32_t>(id % 16), Keep(name)};
      tables->StreetById[id] = id;
    }
    const auto house = [&]() -> std::uint16_t {
      const unsigned kind = random() % 20;
      const unsigned number = 1 + random() % 120;
      // Kinds 0 to 14 (three in four) give code 0, kinds 15 and 16 give 0xC0 to 0xC3, and kinds 17
      // to 19 give 1 to 3. The number goes in the high byte, so number 7 with kind 18 is 7 << 8 |
      // 2 = 1794.
      const unsigned code = kind < 15 ? 0 : kind < 17 ? 0xC0 + random() % 4 : kind - 16;
      return static_cast<std::uint16_t>(number << 8 | code);
    };

    const char* stems[] = {
        "ИВАН",   "ПЕТР",   "СИДОР",  "КОЗЛ",  "НОВИК",    "МОРОЗ", "ВОЛК",  "СОКОЛ", "ЛЕБЕД",
        "ЗАЙЦ",   "ПАВЛ",   "СЕМЕН",  "ГОЛУБ", "ВИНОГРАД", "КОВАЛ", "ЖУК",   "ЛУК",   "ЯКОВЛ",
        "ЁЛК",    "АНДРЕ",  "БОНДАР", "КРАВЧ", "МЕЛЬН",    "ШЕВЧ",  "ТКАЧ",  "САВИЦ", "КУЗЬМ",
        "ГРИГОР", "МАКСИМ", "ДЕНИС",  "ОРЛ",   "ЗАХАР",    "ЕГОР",  "РОМАН", "ФЕДОР", "ТИМОФЕ",
        "СТЕПАН", "ГАВРИЛ", "КИРИЛ",  "ПОЛЯК", "ЛИТВИН",   "РУСАК", "ДУБ",   "БЕРЕЗ", "КЛЕН",
        "ЯСЕН",   "ГРИБ",   "МАЛИН",  "ЧЕРН",  "БЕЛ"};
    const char* endings[] = {"ОВ",   "ОВА",  "ИН",   "ИНА", "ЕВ", "ЕВА",
                             "СКИЙ", "СКАЯ", "ЕНКО", "ИЧ",  "ЕЦ", "ОВИЧ"};
    const char* letters[] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "И", "К", "Л",
                             "М", "Н", "О", "П", "Р", "С", "Т", "Ф", "Ю", "Я"};
    std::uint32_t phone = 20000;
    for (std::uint16_t i = 0; i < kFlatEntryCapacity; ++i) {
      // Three entries in four move the phone up by 1 to 5. The rest repeat the previous number, so
      // phones ascend and include duplicates.
      if (random() % 4 != 0) phone += 1 + random() % 5;
      std::string initials = pick(letters);
      initials += pick(letters);
      // One resident in ten ends up with a single initial instead of two.
      if (random() % 10 == 0) initials = pick(letters);
      const std::string name =
          Win(std::string(pick(stems)) + pick(endings)) + '\x01' + Win(initials);
      tables->FlatEntries[i] =
          FlatEntry{phone, Keep(name), static_cast<std::uint16_t>(random() % streetCount),
                    random() % 30 == 0 ? std::uint16_t{0} : house(),
                    static_cast<std::uint16_t>(random() % 3 ? 1 + random() % 200 : 0)};
    }
    tables->flatCount = static_cast<std::uint16_t>(kFlatEntryCapacity);

    const char* orgKinds[] = {"БОЛЬНИЦА",   "ШКОЛА",       "ЗАВОД",       "МАГАЗИН",
                              "АПТЕКА",     "ДЕТСКИЙ САД", "СОВХОЗ",      "ПОЧТА",
                              "БИБЛИОТЕКА", "КОМБИНАТ",    "АВТОБАЗА",    "БАНК",
                              "ЛЕСХОЗ",     "ГИМНАЗИЯ",    "ПОЛИКЛИНИКА", "УНИВЕРМАГ"};
    for (std::uint16_t id = 0; id < kOrganisationCapacity; ++id) {
      // The numbers repeat every 97 ids, so id 100 gives "N 3".
      const std::string name = Win(std::string(pick(orgKinds)) + " N " + std::to_string(id % 97) +
                                   " " + pick(stems) + "ОВСКИЙ");
      tables->organisations[id] =
          Organisation{Keep(name), static_cast<std::uint16_t>(random() % streetCount), house(), 0};
      // About one id in 50 is mapped to kEmptySlot instead of to itself.
      tables->OrganisationById[id] = random() % 50 == 0 ? kEmptySlot : id;
    }
    const char* departments[] = {
        "ПРИЕМНАЯ",       "БУХГАЛТЕРИЯ",     "ОТДЕЛ КАДРОВ",  "ДИРЕКТОР",     "ГЛАВНЫЙ ИНЖЕНЕР",
        "ПЛАНОВЫЙ ОТДЕЛ", "ОТДЕЛ СНАБЖЕНИЯ", "ДИСПЕТЧЕРСКАЯ", "РЕГИСТРАТУРА", "ОХРАНА",
        "СКЛАД",          "ЮРИСТ",           "ПРОФКОМ",       "ЛАБОРАТОРИЯ",  "ЦЕХ"};
    // Names exist for department ids 0 to 599 only. Ids 15 and up get the suffix id / 15, so id 40
    // ends in " 2".
    for (std::uint16_t id = 0; id < 600; ++id) {
      tables->DepartmentById[id] = Keep(
          Win(std::string(pick(departments)) + (id >= 15 ? " " + std::to_string(id / 15) : "")));
    }
    phone = 100;
    for (std::uint16_t j = 0; j < kOrgEntryCapacity; ++j) {
      // Two entries in three step the phone up by 1 to 9; the others repeat it.
      if (random() % 3 != 0) phone += 1 + random() % 9;
      // Entries draw department ids from 0 to 649 while only 0 to 599 are named, so about 1 entry
      // in 13 has a department with no name.
      tables->OrgEntries[j] =
          OrgEntry{phone, static_cast<std::uint16_t>(random() % kOrganisationCapacity),
                   static_cast<std::uint16_t>(random() % 650)};  // some missing
    }
    tables->orgEntryCount = static_cast<std::uint16_t>(kOrgEntryCapacity);
  }

  std::deque<std::string> texts_;
  std::array<FileImage, 3> images_;
};

BenchDirectory& Directory() {
  // Built on first use and shared by every benchmark and by the peer.
  static BenchDirectory directory;
  return directory;
}

// ---------------------------------------------------------------------------------------------
// The SQLite peer: one row per entry with the same texts our searches match, in UTF-8.

class SqlitePeer {
 public:
  explicit SqlitePeer(const DirectoryTables& t) {
    Check(sqlite3_open(":memory:", &db_));
    Exec("PRAGMA case_sensitive_like = ON");  // bytes compare exactly, as ours do
    Exec(
        "CREATE TABLE flat(id INTEGER PRIMARY KEY, phone INTEGER, phone_text TEXT, "
        "surname TEXT, initials TEXT, name_text TEXT, address TEXT)");
    Exec(
        "CREATE TABLE org(id INTEGER PRIMARY KEY, phone INTEGER, phone_text TEXT, org_name TEXT, "
        "org_sort TEXT, dep_name TEXT, dep_sort TEXT, address TEXT)");
    Exec("CREATE TABLE codes(id INTEGER PRIMARY KEY, region TEXT, settlement TEXT, mask TEXT)");
    Exec("BEGIN");
    sqlite3_stmt* insert = Prepare("INSERT INTO flat VALUES(?,?,?,?,?,?,?)");
    // Each row's id is the entry's index, so SQLite's ids line up with our row indexes.
    for (std::size_t i = 0; i < t.flatCount; ++i) {
      const FlatEntry& e = t.FlatEntries[i];
      const NameParts parts = SplitNameText(e.nameText);
      sqlite3_bind_int(insert, 1, static_cast<int>(i));
      sqlite3_bind_int(insert, 2, static_cast<int>(e.phone));
      BindText(insert, 3, FlatPhoneText(e.phone));
      BindText(insert, 4, parts.surname);
      BindText(insert, 5, parts.initials);
      BindText(insert, 6, e.nameText);
      BindText(insert, 7, FlatAddressText(t, e));
      StepDone(insert);
    }
    sqlite3_finalize(insert);
    insert = Prepare("INSERT INTO org VALUES(?,?,?,?,?,?,?,?)");
    for (std::size_t j = 0; j < t.orgEntryCount; ++j) {
      const OrgEntry& o = t.OrgEntries[j];
      sqlite3_bind_int(insert, 1, static_cast<int>(j));
      sqlite3_bind_int(insert, 2, static_cast<int>(o.phone));
      BindText(insert, 3, OrgPhoneText(o.phone));
      BindText(insert, 4, OrgNameForMatching(t, o));
      // org_name always holds the matching text for LIKE. The sort key org_sort becomes "\x7F"
      // when the organisation id does not resolve; dep_sort below does the same for departments.
      BindText(insert, 5, t.FindOrganisation(o.orgId) ? OrgNameForMatching(t, o) : "\x7F");
      BindText(insert, 6, DepartmentForMatching(t, o));
      BindText(insert, 7, t.FindDepartment(o.departmentId) ? DepartmentForMatching(t, o) : "\x7F");
      BindText(insert, 8, OrgAddressForMatching(t, o));
      StepDone(insert);
    }
    sqlite3_finalize(insert);
    insert = Prepare("INSERT INTO codes VALUES(?,?,?,?)");
    for (std::size_t k = 0; k < t.codeCount; ++k) {
      sqlite3_bind_int(insert, 1, static_cast<int>(k));
      BindText(insert, 2, t.DialingCodes[k].region);
      BindText(insert, 3, t.DialingCodes[k].settlement);
      BindText(insert, 4, t.DialingCodes[k].mask);
      StepDone(insert);
    }
    sqlite3_finalize(insert);
    // All inserts share one transaction, so SQLite commits once rather than once per row. The
    // indexes are created after the rows are in.
    Exec("COMMIT");
    // What a careful user would index: the sort keys and the prefix-searchable texts.
    for (const char* index :
         {"CREATE INDEX flat_phone ON flat(phone, id)",
          "CREATE INDEX flat_name ON flat(name_text, id)",
          "CREATE INDEX flat_surname ON flat(surname)",
          "CREATE INDEX flat_phone_text ON flat(phone_text)",
          "CREATE INDEX org_phone ON org(phone, id)", "CREATE INDEX org_sort ON org(org_sort, id)",
          "CREATE INDEX org_dep ON org(dep_sort, id)", "CREATE INDEX org_name ON org(org_name)",
          "CREATE INDEX settlement ON codes(settlement)"}) {
      Exec(index);
    }
    // ANALYZE gathers statistics that the query planner uses to choose among the indexes.
    Exec("ANALYZE");
  }
  ~SqlitePeer() { sqlite3_close(db_); }

  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr));
    return statement;
  }

  // Binds the patterns and collects every row's id, as our searches collect indexes.
  static std::size_t Run(sqlite3_stmt* statement, const std::vector<std::string>& likePatterns,
                         std::vector<int>& ids) {
    // Resetting lets the prepared statement run again. Bindings survive a reset and are
    // overwritten below.
    sqlite3_reset(statement);
    for (std::size_t p = 0; p < likePatterns.size(); ++p) {
      // With SQLITE_STATIC, SQLite uses the caller's bytes without copying them. The patterns live
      // in query.likes for the whole benchmark, so they outlast every step.
      sqlite3_bind_text(statement, static_cast<int>(p + 1), likePatterns[p].data(),
                        static_cast<int>(likePatterns[p].size()), SQLITE_STATIC);
    }
    ids.clear();
    while (sqlite3_step(statement) == SQLITE_ROW) ids.push_back(sqlite3_column_int(statement, 0));
    return ids.size();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
  // SQLITE_TRANSIENT makes SQLite copy the text before the temporary utf8 string is destroyed.
  void BindText(sqlite3_stmt* statement, int column, std::string_view cp1251) {
    const std::string utf8 = Cp1251ToUtf8(cp1251);
    sqlite3_bind_text(statement, column, utf8.data(), static_cast<int>(utf8.size()),
                      SQLITE_TRANSIENT);
  }
  void StepDone(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    // Resetting after each row lets the same insert statement be bound and run for the next row.
    sqlite3_reset(statement);
  }

  sqlite3* db_ = nullptr;
};

SqlitePeer& Peer() {
  static SqlitePeer peer(*Directory().tables);
  return peer;
}

// ---------------------------------------------------------------------------------------------
// The steps.

enum class Action { Type, Show, Click };

// One benchmarked user action. Type uses field, before and after; Click uses column; Show uses
// page only.
struct Step {
  std::string name;
  SearchPage page;
  Action action;
  SearchField field = SearchField::FlatSur;
  std::string before;  // UTF-8: the field's text before the keystroke
  std::string after;   // UTF-8: after it
  int column = 0;      // for clicks
  // True when the typed text starts or ends with '&'; it is only marked in the summary.
  bool anchored = false;
};

std::vector<Step> Steps() {
  std::vector<Step> steps;
  // Each text in the list becomes one step whose before is the previous text, so the list replays
  // successive keystrokes from an empty field. For example, the step for "ИВА" starts from "ИВ".
  const auto typing = [&](SearchPage page, SearchField field, const std::string& label,
                          std::vector<std::string> texts) {
    std::string before;
    for (const std::string& text : texts) {
      steps.push_back({label + " " + text, page, Action::Type, field, before, text, 0,
                       text.starts_with("&") || text.ends_with("&")});
      before = text;
    }
  };
  using F = SearchField;
  using P = SearchPage;
  typing(P::Flat, F::FlatSur, "flat/surname", {"И", "ИВ", "ИВА", "ИВАН", "ИВАНОВ"});
  typing(P::Flat, F::FlatSur, "flat/surname", {"&И", "&ИВ", "&ИВАН"});
  typing(P::Flat, F::FlatIni, "flat/initials", {"И", "И.", "И.П", "И.П."});
  typing(P::Flat, F::FlatPhone, "flat/phone", {"2", "23", "234"});
  typing(P::Flat, F::FlatAdr, "flat/address", {"Л", "ЛЕ", "ЛЕС", "ЛЕСНАЯ 3", "ЛЕСНАЯ 3, Д. 1"});
  // Many stars (and question marks, which the general matcher handles) against every address.
  typing(P::Flat, F::FlatAdr, "flat/address", {"*А*Б*В*Г*Д*Е*Ж*З*И*К*Л*М*Н*О*П*Я"});
  typing(P::Flat, F::FlatAdr, "flat/address", {"*?А*?Б*?В*?Г*?Д*?Е*?Ж*?З*?И*?К*?Л*?М*Я"});
  // Show runs with every field cleared by Prepare, so it lists everything the page holds.
  steps.push_back({"flat/all empty", P::Flat, Action::Show, F::FlatSur, "", "", 0});
  steps.push_back({"flat/sort name", P::Flat, Action::Click, F::FlatSur, "", "", 2});
  steps.push_back({"flat/sort phone", P::Flat, Action::Click, F::FlatSur, "", "", 1});
  typing(P::Org, F::OrgName, "org/name", {"Б", "БО", "БОЛЬНИЦА"});
  typing(P::Org, F::OrgDep, "org/dep", {"О", "ОТ", "ОТДЕЛ"});
  typing(P::Org, F::OrgPhone, "org/phone", {"2", "23", "&0"});
  typing(P::Org, F::OrgAddr, "org/address", {"Л", "ЛЕС"});
  steps.push_back({"org/all empty", P::Org, Action::Show, F::FlatSur, "", "", 0});
  steps.push_back({"org/sort org", P::Org, Action::Click, F::OrgName, "", "", 2});
  steps.push_back({"org/sort dep", P::Org, Action::Click, F::OrgName, "", "", 3});
  steps.push_back({"org/sort phone", P::Org, Action::Click, F::OrgName, "", "", 1});
  typing(P::Phone, F::PhonePhone, "phone/phone", {"2", "23", "234", "2345", "&0"});
  steps.push_back({"phone/all empty", P::Phone, Action::Show, F::FlatSur, "", "", 0});
  typing(P::Codes, F::CodesTown, "codes/town", {"Г", "ГО", "ГОМ", "&Б", "О&"});
  steps.push_back({"codes/all empty", P::Codes, Action::Show, F::FlatSur, "", "", 0});
  return steps;
}

// The SQL of a page with the conditions that are active for the given slot patterns.
struct SqlQuery {
  std::string sql;
  std::vector<std::string> likes;  // UTF-8 LIKE patterns, in bind order
};

// Our wildcards map onto SQL's: '*' becomes '%' and '?' becomes '_', so "*А*" becomes "%А%".
// Byte-wise replacement leaves Cyrillic alone, because UTF-8 multibyte sequences contain no ASCII
// bytes.
std::string ToLike(const PatternSlot& slot) {
  std::string like = Cp1251ToUtf8(PatternText(slot));
  for (char& c : like) {
    if (c == '*') c = '%';
    if (c == '?') c = '_';
  }
  return like;
}

SqlQuery BuildSql(const SearchState& state, const Step& step) {
  const QuerySet& q = state.querySet();
  SqlQuery out;
  std::string where;
  // Appends "column LIKE ?" joined by AND, and pushes the pattern in the same order, so the
  // positional parameters bind in sequence. always adds the condition even for a slot that has
  // none.
  const auto condition = [&](const PatternSlot& slot, const char* column, bool always = false) {
    if (!always && IsNoCondition(slot)) return;
    where += where.empty() ? " WHERE " : " AND ";
    where += std::string(column) + " LIKE ?";
    out.likes.push_back(ToLike(slot));
  };
  switch (step.page) {
    case SearchPage::Flat: {
      // When either part of the name has a condition, both surname and initials get a LIKE, each
      // with the pattern its own slot holds.
      const bool nameTested = !IsNoCondition(q.namePattern) || !IsNoCondition(q.subPattern);
      condition(q.namePattern, "surname", nameTested);
      condition(q.subPattern, "initials", nameTested);
      condition(q.phonePattern, "phone_text");
      condition(q.addressPattern, "address");
      out.sql = "SELECT id FROM flat" + where +
                (state.flatSortMode() == FlatSortMode::ByName ? " ORDER BY name_text, id"
                                                              : " ORDER BY phone, id");
      break;
    }
    case SearchPage::Org: {
      condition(q.namePattern, "org_name");
      condition(q.subPattern, "dep_name");
      condition(q.phonePattern, "phone_text");
      condition(q.addressPattern, "address");
      const char* order =
          state.orgSortMode() == OrgSortMode::ByOrganisation ? " ORDER BY org_sort, id"
          : state.orgSortMode() == OrgSortMode::ByDepartment ? " ORDER BY dep_sort, id"
                                                             : " ORDER BY phone, id";
      out.sql = "SELECT id FROM org" + where + order;
      break;
    }
    case SearchPage::Phone: {
      std::string flatWhere, orgWhere;
      if (!IsNoCondition(q.phonePattern)) {
        // The numbered parameter ?1 appears in both halves of the UNION, so one binding serves
        // both.
        flatWhere = " WHERE phone_text LIKE ?1";
        orgWhere = " WHERE phone_text LIKE ?1";
        out.likes.push_back(ToLike(q.phonePattern));
      }
      // Org ids are offset by flatCount, so with 32768 residents org entry 5 gets id 32773. kind
      // puts residents before organisations that share a phone, and at most 30000 rows come back.
      out.sql = "SELECT id, phone, 0 AS kind FROM flat" + flatWhere + " UNION ALL SELECT id + " +
                std::to_string(Directory().tables->flatCount) + ", phone, 1 FROM org" + orgWhere +
                " ORDER BY phone, kind, id LIMIT 30000";
      break;
    }
    case SearchPage::Codes:
      // The codes page filters settlement with the phonePattern slot, and the condition is added
      // even when that slot has none.
      condition(q.phonePattern, "settlement", true);
      out.sql = "SELECT id FROM codes" + where + " ORDER BY id";
      break;
  }
  return out;
}

// One row of the summary. BM_Ours fills our fields and anchored, and BM_Sqlite fills the peer
// fields.
struct Timing {
  double ourMedianUs = 0, ourP99Us = 0, peerMedianUs = 0;
  std::size_t ourCount = 0, peerCount = 0;
  bool anchored = false;
};
// Function statics outlive the benchmarks, so PrintSummary can read them after
// RunSpecifiedBenchmarks.
std::map<std::string, Timing>& Timings() {
  static std::map<std::string, Timing> timings;
  return timings;
}
std::vector<std::string>& Order() {
  static std::vector<std::string> order;
  return order;
}

// Sorts the samples in place and returns the one at index p × n, clamped to the last. With 200
// samples, p 0.99 gives index 198 and p 0.5 gives index 100.
double Percentile(std::vector<double>& samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, static_cast<std::size_t>(p * samples.size()))];
}

// Thread CPU time: the machine is shared, and wall time would mostly measure the neighbours.
double ThreadSeconds() {
  timespec now{};
  // CLOCK_THREAD_CPUTIME_ID counts only this thread's CPU time.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Clears every field on every page, then sets up the state just before the measured action. For
// Type that is the previous text; for Click it is a click on column 1. This runs outside the timed
// span, so every iteration times one action from the same start.
void Prepare(SearchState& state, const Step& step) {
  for (SearchPage page :
       {SearchPage::Flat, SearchPage::Org, SearchPage::Phone, SearchPage::Codes}) {
    for (SearchField field : FieldsOfPage(page)) state.setFieldText(field, "");
  }
  if (step.action == Action::Type) state.setFieldText(step.field, Win(step.before));
  // The timed click then always starts from the column-1 order.
  if (step.action == Action::Click) state.clickColumn(step.page, 1);
}

void RunOurs(SearchState& state, const Step& step) {
  switch (step.action) {
    case Action::Type:
      state.setFieldText(step.field, Win(step.after));
      break;
    case Action::Show:
      state.showPage(step.page);
      break;
    case Action::Click:
      state.clickColumn(step.page, step.column);
      break;
  }
}

LetterMatching OurLetterMatching() {
  const char* exact = std::getenv("VD_BENCH_EXACT_LETTERS");
  return exact != nullptr && std::string_view(exact) == "1" ? LetterMatching::Exact
                                                            : LetterMatching::YoAsYe;
}

void BM_Ours(benchmark::State& bench, const Step& step) {
  // One state per benchmark, reused across iterations; Prepare resets it each time.
  auto state = std::make_unique<SearchState>(*Directory().tables);
  state->setLetterMatching(OurLetterMatching());
  // Rank the names once, as the first name sort would, then start in phone order.
  state->clickColumn(SearchPage::Flat, 2);
  state->clickColumn(SearchPage::Flat, 1);
  state->clickColumn(SearchPage::Org, 2);
  state->clickColumn(SearchPage::Org, 1);
  std::vector<double> samples;
  for (auto _ : bench) {
    Prepare(*state, step);
    // Only RunOurs falls inside the span. SetIterationTime reports it because the benchmark was
    // registered with UseManualTime.
    const double start = ThreadSeconds();
    RunOurs(*state, step);
    const double seconds = ThreadSeconds() - start;
    bench.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
  }
  Timing& timing = Timings()[step.name];
  // Read after the last iteration, so it counts the rows left by the final timed action.
  timing.ourCount = state->rowCount(step.page);
  timing.anchored = step.anchored;
  timing.ourMedianUs = Percentile(samples, 0.5);
  timing.ourP99Us = Percentile(samples, 0.99);
  bench.counters["rows"] = static_cast<double>(timing.ourCount);
  bench.counters["median_us"] = timing.ourMedianUs;
  bench.counters["p99_us"] = timing.ourP99Us;
}

void BM_Sqlite(benchmark::State& bench, const Step& step) {
  // Our state normalises the texts into the same patterns the peer is given.
  auto state = std::make_unique<SearchState>(*Directory().tables);
  // The state is used once to derive the patterns. The SQL is prepared once, and each iteration
  // only rebinds and steps it.
  Prepare(*state, step);
  RunOurs(*state, step);
  const SqlQuery query = BuildSql(*state, step);
  sqlite3_stmt* statement = Peer().Prepare(query.sql);
  std::vector<int> ids;
  // Flat results are at most 32768 rows, org results 8192 and the phone page is capped at 30000,
  // so ids never reallocates in the timed loop.
  ids.reserve(40000);
  std::vector<double> samples;
  for (auto _ : bench) {
    const double start = ThreadSeconds();
    SqlitePeer::Run(statement, query.likes, ids);
    const double seconds = ThreadSeconds() - start;
    bench.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
  }
  sqlite3_finalize(statement);
  Timing& timing = Timings()[step.name];
  // Taken from the last run; every run of the same statement returns the same ids.
  timing.peerCount = ids.size();
  timing.peerMedianUs = Percentile(samples, 0.5);
  bench.counters["rows"] = static_cast<double>(ids.size());
  bench.counters["median_us"] = timing.peerMedianUs;
}

void BM_Rows(benchmark::State& bench, SearchPage page) {
  auto state = std::make_unique<SearchState>(*Directory().tables);
  state->showPage(page);
  ResultRow row;
  std::size_t top = 0;
  for (auto _ : bench) {
    // The 26 rows a list shows, from a different place in the list each time.
    for (std::size_t r = top; r < top + 26; ++r) state->row(page, r, row);
    benchmark::DoNotOptimize(row.columns[0].data());
    // top moves on by 997 modulo rowCount − 26, which keeps r below rowCount when there are more
    // than 26 rows. With 32768 rows the modulus is 32742, and top runs 0, 997, 1994 and so on.
    top = (top + 997) % (state->rowCount(page) > 26 ? state->rowCount(page) - 26 : 1);
  }
}

// The one-off cost after loading: the first search prepares the texts it matches, the first
// name order ranks the names.
void BM_FirstSearchAfterLoad(benchmark::State& bench) {
  for (auto _ : bench) {
    // A fresh SearchState each iteration, so the one-off preparation is paid every time.
    auto state = std::make_unique<SearchState>(*Directory().tables);
    state->setLetterMatching(OurLetterMatching());
    state->showPage(SearchPage::Flat);
    state->showPage(SearchPage::Org);
    state->clickColumn(SearchPage::Flat, 2);
    benchmark::DoNotOptimize(state->rowCount(SearchPage::Flat));
  }
}

void RegisterAll() {
  for (const Step& step : Steps()) {
    Order().push_back(step.name);
    // Step names are kept in Order so the summary follows registration order. Each step gets an
    // ours and a sqlite benchmark, both with manual time and at least 0.05 s.
    benchmark::RegisterBenchmark(("ours/" + step.name).c_str(), BM_Ours, step)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.05);
    benchmark::RegisterBenchmark(("sqlite/" + step.name).c_str(), BM_Sqlite, step)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.05);
  }
  const std::pair<const char*, SearchPage> pages[] = {{"flat", SearchPage::Flat},
                                                      {"org", SearchPage::Org},
                                                      {"phone", SearchPage::Phone},
                                                      {"codes", SearchPage::Codes}};
  for (const auto& [name, page] : pages) {
    benchmark::RegisterBenchmark((std::string("rows26/") + name).c_str(), BM_Rows, page)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("first search after load", BM_FirstSearchAfterLoad)
      ->Unit(benchmark::kMillisecond);
}

void PrintSummary() {
  std::printf("\ndirectory: %s; %u residents, %u organisation lines\n", Directory().source.c_str(),
              Directory().tables->flatCount, Directory().tables->orgEntryCount);
  std::printf("\n%-42s %8s %8s %10s %8s %7s %s\n", "step", "ours_med", "ours_p99", "sqlite_med",
              "ratio", "rows", "");
  for (const std::string& name : Order()) {
    const auto it = Timings().find(name);
    // Steps whose peer did not run, such as those excluded by a benchmark filter, are left out.
    if (it == Timings().end() || it->second.peerMedianUs == 0) continue;
    const Timing& t = it->second;
    // Names go through Win and back, so a name that cannot be converted prints as "?". The ratio
    // is SQLite over ours: 50 µs against 10 µs prints 5.0x.
    std::printf("%-42s %8.1f %8.1f %10.1f %7.1fx %7zu %s%s\n", Cp1251ToUtf8(Win(name)).c_str(),
                t.ourMedianUs, t.ourP99Us, t.peerMedianUs,
                t.ourMedianUs > 0 ? t.peerMedianUs / t.ourMedianUs : 0.0, t.ourCount,
                t.anchored ? "anchored" : "",
                t.ourCount == t.peerCount ? "" : " (row counts differ)");
  }
}

}  // namespace
}  // namespace vd

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vd::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  // Runs after every benchmark, when Timings holds both sides of each step that ran.
  vd::PrintSummary();
  benchmark::Shutdown();
  return 0;
}
