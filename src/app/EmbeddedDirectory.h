// The directory that an executable carries at its end: loaded by the start-up load, searched by
// the search state, shown through the window's seam.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "app/DirectoryService.h"

namespace vd {
struct Database;
struct DirectoryTables;
class SearchState;
}  // namespace vd

namespace vd::app {

class EmbeddedDirectory final : public DirectoryService {
 public:
  using Loader = std::function<std::unique_ptr<Database>()>;

  // executable: the file whose last bytes carry an archive of archiveSize bytes.
  EmbeddedDirectory(std::filesystem::path executable, std::size_t archiveSize);
  // A directory from elsewhere (benchmarks, tests): the loader runs when the window loads.
  explicit EmbeddedDirectory(Loader loader);
  ~EmbeddedDirectory() override;

  void LoadDatabase() override;
  std::size_t RunFlatSearch(const FlatFields& fields) override;
  std::size_t RunOrgSearch(const OrgFields& fields) override;
  int SortMode(SortedList list) const override;
  bool SetSortMode(SortedList list, int column) override;
  std::size_t RunPhoneSearch(const std::string& phone) override;
  std::size_t RunCodesSearch(const std::string& town) override;
  RowTexts FlatRow(std::size_t r) const override;
  RowTexts OrgRow(std::size_t r) const override;
  RowTexts PhoneRow(std::size_t r) const override;
  RowTexts CodesRow(std::size_t r) const override;
  std::span<const std::uint8_t> HelpImage() const override;
  void SetExactLetters(bool exact) override;
  std::optional<Edition> CarriedEdition() const override;

 private:
  RowTexts Row(int page, std::size_t r) const;

  Loader loader_;
  // Searches before the load see empty tables, as the first showing of the window does.
  std::unique_ptr<DirectoryTables> emptyTables_;
  std::unique_ptr<Database> database_;
  std::unique_ptr<SearchState> state_;
};

}  // namespace vd::app
