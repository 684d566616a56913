// The search side of the main window without the window: the texts of the ten search fields, the
// two sort modes and the result lists, and the events that drive them. The window, the
// command-line look-up and the tests all go through this one object, so they behave alike:
//
//   setFieldText(field, text)  a field's change event: its page's search runs at once
//   showPage(page)             a page's show event: its search runs with the current texts
//   clickColumn(page, column)  a column click: the sort mode changes and the search reruns, or,
//                              for a column that sorts nothing, nothing happens at all
//   setSortMode(page, column)  the same choice of order without a search, for a caller that runs
//                              the search itself (the window does, once per click)
//   rowCount(page), row(page, r)  what the page's virtual list shows
//
// The object is large (a few hundred KiB): create it on the heap. It reads the tables it was
// given and never changes them; it may be created before they are loaded, and tablesLoaded()
// tells it that the loaders have (re)filled them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "directory/LetterMatching.h"
#include "directory/QuerySet.h"
#include "directory/ResultList.h"
#include "directory/ResultRow.h"
#include "directory/SearchPages.h"

namespace vd {

struct DirectoryTables;
class SearchOrdering;
class SearchTexts;

// Orders of the residential list: by phone or by the whole name text.
enum class FlatSortMode : int { ByPhone = 1, ByName = 2 };
// Orders of the organisation list.
enum class OrgSortMode : int { ByPhone = 1, ByOrganisation = 2, ByDepartment = 3 };

class SearchState {
 public:
  explicit SearchState(const DirectoryTables& tables);
  ~SearchState();
  SearchState(const SearchState&) = delete;
  SearchState& operator=(const SearchState&) = delete;

  // The texts to match and the name orders are prepared once per loaded directory, on first
  // use; this makes the next search prepare them afresh.
  void tablesLoaded();

  // A change of a field's text (Windows-1251, already in upper case as the field forces it). Cut
  // to the field's maximum length. Runs the page's search and returns true when the text differs
  // from the field's current one; an unchanged text fires nothing and returns false.
  bool setFieldText(SearchField field, std::string_view cp1251);
  std::string_view fieldText(SearchField field) const noexcept;

  // The page's show event: runs its search with the fields' current texts.
  void showPage(SearchPage page);
  void runSearch(SearchPage page);

  // A click on a column header (column 0 is the running number). Returns true when the click
  // sorts (it then sets the mode and reruns the search); false when the column sorts nothing,
  // in which case the mode, the list and the view are left untouched.
  bool clickColumn(SearchPage page, int column);
  // The order a click on the column chooses, taken without searching; false (and nothing changed)
  // when the column sorts nothing. The next search of the page comes in that order.
  bool setSortMode(SearchPage page, int column) noexcept;

  // Whether Ё and Е count as one letter; exact unless asked. A change takes effect with the next
  // search (the caller reruns the page it shows).
  void setLetterMatching(LetterMatching letters) noexcept { letters_ = letters; }
  LetterMatching letterMatching() const noexcept { return letters_; }

  FlatSortMode flatSortMode() const noexcept { return flatSortMode_; }
  OrgSortMode orgSortMode() const noexcept { return orgSortMode_; }

  // What the last search of the page found: entry indexes (for the reverse look-up, organisation
  // lines stand as their index plus flatCount), dialing-code row indexes for the codes page.
  std::size_t rowCount(SearchPage page) const noexcept;
  std::span<const std::uint16_t> results(SearchPage page) const noexcept;

  // Row r of the page's list; r at or past rowCount gives an empty row.
  void row(SearchPage page, std::size_t r, ResultRow& out) const;
  ResultRow row(SearchPage page, std::size_t r) const;

  // The patterns of the most recent search run.
  const QuerySet& querySet() const noexcept { return query_; }

 private:
  void runFlatSearch();
  void runOrgSearch();
  void runPhoneSearch();
  void runCodesSearch();
  // The match texts for the current letter matching, built for the current load; the query's
  // patterns are folded the same way.
  const SearchTexts& preparedTexts();
  void foldQuery() noexcept;

  const DirectoryTables& tables_;
  std::array<std::string, SearchFieldCount> fields_;
  FlatSortMode flatSortMode_ = FlatSortMode::ByPhone;
  OrgSortMode orgSortMode_ = OrgSortMode::ByPhone;
  QuerySet query_;
  // Each page keeps its own list, so a row asked of any page always matches that page's count.
  ResultList flatResults_;
  ResultList orgResults_;
  ResultList phoneResults_;
  CodeResultList codeResults_;
  // Counts the calls of tablesLoaded(); the match texts are rebuilt whenever it moves on.
  std::uint64_t loadGeneration_ = 0;
  LetterMatching letters_ = LetterMatching::Exact;
  std::unique_ptr<SearchTexts> texts_;
  std::unique_ptr<SearchTexts> foldedTexts_;  // made on first use of the folding
  std::unique_ptr<SearchOrdering> ordering_;
};

}  // namespace vd
