/*
 * Serves the window's look-ups from a database read by a loader, through a search state that holds
 * each page's results, the two sort orders and the letter matching. Before LoadDatabase the state
 * searches empty tables. The load builds a new state over the loaded tables, copies the old
 * state's sort orders and letter matching into it, and only then replaces both database and state.
 */
#include "app/EmbeddedDirectory.h"

#include <initializer_list>

#include "directory/DirectoryTables.h"
#include "directory/SearchState.h"
#include "payload/LoadDatabase.h"

namespace vd::app {

namespace {

// The search state counts a field as changed only when its text differs, and then searches at
// once; a run with unchanged fields (a page's show, a new order) asks for the search itself.
std::size_t Search(SearchState& state, SearchPage page,
                   std::initializer_list<std::pair<SearchField, const std::string*>> fields) {
  bool searched = false;
  // For example, a flat search whose four texts all match the previous ones changes no field, so
  // searched stays false and the search is run explicitly.
  for (const auto& [field, text] : fields) searched |= state.setFieldText(field, *text);
  if (!searched) state.runSearch(page);
  return state.rowCount(page);
}

}  // namespace

// The lambda captures the path and size, so the archive is read only when LoadDatabase calls the
// loader.
EmbeddedDirectory::EmbeddedDirectory(std::filesystem::path executable, std::size_t archiveSize)
    : EmbeddedDirectory([executable = std::move(executable), archiveSize] {
        return vd::LoadDatabase(executable, archiveSize);
      }) {}

EmbeddedDirectory::EmbeddedDirectory(Loader loader)
    : loader_(std::move(loader)),
      emptyTables_(std::make_unique<DirectoryTables>()),
      state_(std::make_unique<SearchState>(*emptyTables_)) {
  // Е and Ё count as one letter until the window asks for exact matching.
  state_->setLetterMatching(LetterMatching::YoAsYe);
}

void EmbeddedDirectory::SetExactLetters(bool exact) {
  state_->setLetterMatching(exact ? LetterMatching::Exact : LetterMatching::YoAsYe);
}

EmbeddedDirectory::~EmbeddedDirectory() = default;

void EmbeddedDirectory::LoadDatabase() {
  // If the loader throws, nothing has been assigned yet, so the directory and its state stay as
  // they were.
  auto database = loader_();
  // Moving the unique_ptr into database_ keeps the tables at the same address, so the state's
  // reference to them stays valid.
  auto state = std::make_unique<SearchState>(database->tables);
  state->tablesLoaded();
  // An order chosen before the load (the one the user left last time) holds for the loaded lists.
  state->setSortMode(SearchPage::Flat, static_cast<int>(state_->flatSortMode()));
  state->setSortMode(SearchPage::Org, static_cast<int>(state_->orgSortMode()));
  state->setLetterMatching(state_->letterMatching());
  database_ = std::move(database);
  state_ = std::move(state);
}

std::optional<Edition> EmbeddedDirectory::CarriedEdition() const {
  return database_ ? database_->edition : std::nullopt;
}

std::size_t EmbeddedDirectory::RunFlatSearch(const FlatFields& f) {
  return Search(*state_, SearchPage::Flat,
                {{SearchField::FlatSur, &f.surname},
                 {SearchField::FlatIni, &f.initials},
                 {SearchField::FlatPhone, &f.phone},
                 {SearchField::FlatAdr, &f.address}});
}

std::size_t EmbeddedDirectory::RunOrgSearch(const OrgFields& f) {
  return Search(*state_, SearchPage::Org,
                {{SearchField::OrgName, &f.name},
                 {SearchField::OrgDep, &f.department},
                 {SearchField::OrgPhone, &f.phone},
                 {SearchField::OrgAddr, &f.address}});
}

int EmbeddedDirectory::SortMode(SortedList list) const {
  return list == SortedList::Flat ? static_cast<int>(state_->flatSortMode())
                                  : static_cast<int>(state_->orgSortMode());
}

bool EmbeddedDirectory::SetSortMode(SortedList list, int column) {
  // The state's answer is passed through, so a column that sorts nothing returns false and keeps
  // the order.
  return state_->setSortMode(list == SortedList::Flat ? SearchPage::Flat : SearchPage::Org, column);
}

std::size_t EmbeddedDirectory::RunPhoneSearch(const std::string& phone) {
  return Search(*state_, SearchPage::Phone, {{SearchField::PhonePhone, &phone}});
}

std::size_t EmbeddedDirectory::RunCodesSearch(const std::string& town) {
  return Search(*state_, SearchPage::Codes, {{SearchField::CodesTown, &town}});
}

RowTexts EmbeddedDirectory::Row(int page, std::size_t r) const {
  const ResultRow row = state_->row(static_cast<SearchPage>(page), r);
  // Only the first columnCount entries of the row hold texts; the rest are left out.
  return RowTexts(row.columns.begin(), row.columns.begin() + static_cast<long>(row.columnCount));
}

RowTexts EmbeddedDirectory::FlatRow(std::size_t r) const {
  return Row(static_cast<int>(SearchPage::Flat), r);
}
RowTexts EmbeddedDirectory::OrgRow(std::size_t r) const {
  return Row(static_cast<int>(SearchPage::Org), r);
}
RowTexts EmbeddedDirectory::PhoneRow(std::size_t r) const {
  return Row(static_cast<int>(SearchPage::Phone), r);
}
RowTexts EmbeddedDirectory::CodesRow(std::size_t r) const {
  return Row(static_cast<int>(SearchPage::Codes), r);
}

std::span<const std::uint8_t> EmbeddedDirectory::HelpImage() const {
  // Before the load there is no database, so the help document is an empty span.
  return database_ ? database_->HelpImage.bytes() : std::span<const std::uint8_t>();
}

}  // namespace vd::app
