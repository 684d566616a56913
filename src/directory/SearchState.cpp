/*
 * Turns field edits, page shows and column clicks into searches. Each run loads the page's fields
 * into the one shared QuerySet, collects matches from the SearchTexts prepared for the current
 * load and letter matching, then orders that page's own list through SearchOrdering. The query is
 * rewritten before every scan, so it only ever reflects the page searched last. Preparation is
 * lazy: tablesLoaded only advances a generation and drops the ordering's ranks, and the next
 * search rebuilds what it needs.
 */
#include "directory/SearchState.h"

#include <algorithm>

#include "directory/DirectoryTables.h"
#include "directory/ResultRows.h"
#include "directory/SearchOrdering.h"
#include "directory/SearchScans.h"
#include "directory/SearchTexts.h"

namespace vd {

namespace {

std::size_t FieldIndex(SearchField field) {
  return static_cast<std::size_t>(field);
}

// The text is stored first because the normaliser works on the slot's stored text.
void LoadQuery(PatternSlot& slot, std::string_view text, void (*normalise)(PatternSlot&)) {
  SetPatternText(slot, text);
  normalise(slot);
}

// Phone fields get the general query normalisation and then keep only phone characters.
void NormalisePhone(PatternSlot& slot) {
  NormaliseQuery(slot);
  KeepPhoneChars(slot);
}

}  // namespace

// Exact texts exist from the start; the folded set is created only when folding is first used.
SearchState::SearchState(const DirectoryTables& tables)
    : tables_(tables),
      texts_(std::make_unique<SearchTexts>(tables)),
      ordering_(std::make_unique<SearchOrdering>(tables)) {}

SearchState::~SearchState() = default;

const SearchTexts& SearchState::preparedTexts() {
  // Folding here, after the run has filled the slots, makes the patterns compare with texts built
  // under the same letter matching.
  foldQuery();
  // Each letter matching has its own cached texts, so switching back and forth rebuilds neither
  // until the generation moves on.
  std::unique_ptr<SearchTexts>& texts = letters_ == LetterMatching::Exact ? texts_ : foldedTexts_;
  if (!texts) texts = std::make_unique<SearchTexts>(tables_, letters_);
  texts->prepare(loadGeneration_);
  return *texts;
}

void SearchState::foldQuery() noexcept {
  if (letters_ == LetterMatching::Exact) return;
  for (PatternSlot* slot :
       {&query_.phonePattern, &query_.namePattern, &query_.subPattern, &query_.addressPattern}) {
    const std::string_view text = PatternText(*slot);
    FoldYoInPlace(slot->data(), text.size());
  }
}

void SearchState::tablesLoaded() {
  // The generation only grows, so both text sets see a new value and rebuild on their next
  // prepare.
  ++loadGeneration_;
  ordering_->invalidate();
}

bool SearchState::setFieldText(SearchField field, std::string_view cp1251) {
  // A field holds no more than its maximum length, and a NUL would end its text anyway.
  cp1251 = cp1251.substr(0, std::min(cp1251.find('\0'), FieldMaxLength(field)));
  std::string& text = fields_[FieldIndex(field)];
  // The comparison comes after cutting, so a change only past the maximum length counts as no
  // change and runs nothing.
  if (text == cp1251) return false;
  text.assign(cp1251);
  // Only the field's own page is searched; the other pages keep their last lists.
  runSearch(PageOfField(field));
  return true;
}

std::string_view SearchState::fieldText(SearchField field) const noexcept {
  return fields_[FieldIndex(field)];
}

void SearchState::showPage(SearchPage page) {
  runSearch(page);
}

void SearchState::runSearch(SearchPage page) {
  switch (page) {
    case SearchPage::Flat:
      runFlatSearch();
      break;
    case SearchPage::Org:
      runOrgSearch();
      break;
    case SearchPage::Phone:
      runPhoneSearch();
      break;
    case SearchPage::Codes:
      runCodesSearch();
      break;
  }
}

bool SearchState::clickColumn(SearchPage page, int column) {
  if (!setSortMode(page, column)) return false;
  runSearch(page);
  return true;
}

// The mode is written only for a sorting column; column 0 and the address columns return false and
// leave both modes as they were.
bool SearchState::setSortMode(SearchPage page, int column) noexcept {
  if (page == SearchPage::Flat) {
    if (column == 1) {
      flatSortMode_ = FlatSortMode::ByPhone;
    } else if (column == 2) {
      flatSortMode_ = FlatSortMode::ByName;
    } else {
      return false;
    }
  } else if (page == SearchPage::Org) {
    if (column == 1) {
      orgSortMode_ = OrgSortMode::ByPhone;
    } else if (column == 2) {
      orgSortMode_ = OrgSortMode::ByOrganisation;
    } else if (column == 3) {
      orgSortMode_ = OrgSortMode::ByDepartment;
    } else {
      return false;
    }
  } else {
    return false;  // the phone and codes lists have a fixed order
  }
  return true;
}

std::span<const std::uint16_t> SearchState::results(SearchPage page) const noexcept {
  switch (page) {
    case SearchPage::Flat:
      return flatResults_.items();
    case SearchPage::Org:
      return orgResults_.items();
    case SearchPage::Phone:
      return phoneResults_.items();
    case SearchPage::Codes:
      break;
  }
  return codeResults_.items();
}

std::size_t SearchState::rowCount(SearchPage page) const noexcept {
  return results(page).size();
}

// The page's own list goes to its row builder, so a row and rowCount always come from the same
// list.
void SearchState::row(SearchPage page, std::size_t r, ResultRow& out) const {
  const std::span<const std::uint16_t> list = results(page);
  switch (page) {
    case SearchPage::Flat:
      FlatResultsData(tables_, list, r, out);
      return;
    case SearchPage::Org:
      OrgResultsData(tables_, list, r, out);
      return;
    case SearchPage::Phone:
      PhoneResultsData(tables_, list, r, out);
      return;
    case SearchPage::Codes:
      CodesResultsData(tables_, list, r, out);
      return;
  }
}

ResultRow SearchState::row(SearchPage page, std::size_t r) const {
  ResultRow out;
  row(page, r, out);
  return out;
}

void SearchState::runFlatSearch() {
  // On the flat page the surname feeds namePattern and the initials feed subPattern, with their
  // own initials normalisation.
  LoadQuery(query_.phonePattern, fieldText(SearchField::FlatPhone), NormalisePhone);
  LoadQuery(query_.namePattern, fieldText(SearchField::FlatSur), NormaliseQuery);
  LoadQuery(query_.subPattern, fieldText(SearchField::FlatIni), NormaliseInitials);
  LoadQuery(query_.addressPattern, fieldText(SearchField::FlatAdr), NormaliseQuery);
  // The patterns are loaded before preparedTexts is called, since it folds them in place.
  CollectFlatMatches(preparedTexts(), query_, flatResults_);
  // The chosen order is applied after every search, so the list always comes in the current mode.
  if (flatSortMode_ == FlatSortMode::ByName) {
    ordering_->sortFlatByName(flatResults_.items());
  } else {
    ordering_->sortFlatByPhone(flatResults_.items());
  }
}

void SearchState::runOrgSearch() {
  LoadQuery(query_.phonePattern, fieldText(SearchField::OrgPhone), NormalisePhone);
  LoadQuery(query_.namePattern, fieldText(SearchField::OrgName), NormaliseQuery);
  LoadQuery(query_.subPattern, fieldText(SearchField::OrgDep), NormaliseQuery);
  LoadQuery(query_.addressPattern, fieldText(SearchField::OrgAddr), NormaliseQuery);
  CollectOrgMatches(preparedTexts(), query_, orgResults_);
  switch (orgSortMode_) {
    case OrgSortMode::ByPhone:
      ordering_->sortOrgByPhone(orgResults_.items());
      break;
    case OrgSortMode::ByOrganisation:
      ordering_->sortOrgByOrganisation(orgResults_.items());
      break;
    case OrgSortMode::ByDepartment:
      ordering_->sortOrgByDepartment(orgResults_.items());
      break;
  }
}

void SearchState::runPhoneSearch() {
  LoadQuery(query_.phonePattern, fieldText(SearchField::PhonePhone), NormalisePhone);
  // The reverse look-up constrains the phone only; the other slots would still hold another page's
  // patterns without these resets.
  SetPatternText(query_.namePattern, NoConditionPattern);
  SetPatternText(query_.subPattern, NoConditionPattern);
  SetPatternText(query_.addressPattern, NoConditionPattern);
  CollectPhoneMatches(preparedTexts(), query_, phoneResults_);
  // The phone list has one fixed order, so no sort mode is consulted.
  ordering_->sortPhoneList(phoneResults_.items());
}

void SearchState::runCodesSearch() {
  // The town is normalised as a general query, not as a phone; code rows stay in table order with
  // no sort.
  LoadQuery(query_.phonePattern, fieldText(SearchField::CodesTown), NormaliseQuery);
  CollectCodeMatches(preparedTexts(), query_, codeResults_);
}

}  // namespace vd
