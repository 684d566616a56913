// What the window needs of the directory: the load behind the splash, the four look-ups with their
// row providers, and the help document. Texts cross this boundary as Windows-1251 bytes, exactly as
// the tables hold them; the window converts at its edge.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "payload/Edition.h"

namespace vd::app {

// Field texts of the residential page: surname, initials, phone, address.
struct FlatFields {
  std::string surname, initials, phone, address;
};

// Field texts of the organisation page: organisation, department, phone, address.
struct OrgFields {
  std::string name, department, phone, address;
};

// The two lists whose order the user chooses by clicking a column.
enum class SortedList { Flat, Org };

// The sub-items of one row, left to right, without the running number (the window adds it).
using RowTexts = std::vector<std::string>;

class DirectoryService {
 public:
  virtual ~DirectoryService() = default;

  // Reads the embedded database into memory. Throws vd::UserFacingError with what the user must
  // see.
  virtual void LoadDatabase() = 0;

  // Each search replaces its page's results and returns how many rows the list now has. The
  // residential and organisation lists come in their chosen order.
  virtual std::size_t RunFlatSearch(const FlatFields& fields) = 0;
  virtual std::size_t RunOrgSearch(const OrgFields& fields) = 0;

  // The order of a list is the column that sorts it (1 the phone; 2 the name or organisation; 3
  // the department). Choosing one searches nothing: the caller runs the search once, afterwards.
  // False, with the order kept, for a column that sorts nothing. The choice outlives the load.
  virtual int SortMode(SortedList list) const = 0;
  virtual bool SetSortMode(SortedList list, int column) = 0;
  virtual std::size_t RunPhoneSearch(const std::string& phone) = 0;
  virtual std::size_t RunCodesSearch(const std::string& town) = 0;

  // Row r of a list as its last search left it; r below that search's count.
  virtual RowTexts FlatRow(std::size_t r) const = 0;
  virtual RowTexts OrgRow(std::size_t r) const = 0;
  virtual RowTexts PhoneRow(std::size_t r) const = 0;
  virtual RowTexts CodesRow(std::size_t r) const = 0;

  // The help document's bytes (empty before the load).
  virtual std::span<const std::uint8_t> HelpImage() const = 0;

  // The town and edition the loaded directory names; nullopt before the load and for a directory
  // that names none (the build's own are shown then).
  virtual std::optional<Edition> CarriedEdition() const { return std::nullopt; }

  // Whether the look-ups compare letters exactly; by default Е and Ё are one letter. Searches
  // nothing: the caller runs the search again.
  virtual void SetExactLetters(bool exact) = 0;
};

// The directory of a build that carries no database (one made without the tools): every list is
// empty and the load succeeds with nothing.
class EmptyDirectory final : public DirectoryService {
 public:
  void LoadDatabase() override {}
  std::size_t RunFlatSearch(const FlatFields&) override { return 0; }
  std::size_t RunOrgSearch(const OrgFields&) override { return 0; }
  int SortMode(SortedList list) const override { return list == SortedList::Flat ? flat_ : org_; }
  bool SetSortMode(SortedList list, int column) override {
    const int last = list == SortedList::Flat ? 2 : 3;
    if (column < 1 || column > last) return false;
    (list == SortedList::Flat ? flat_ : org_) = column;
    return true;
  }
  std::size_t RunPhoneSearch(const std::string&) override { return 0; }
  std::size_t RunCodesSearch(const std::string&) override { return 0; }
  void SetExactLetters(bool) override {}  // nothing to match
  RowTexts FlatRow(std::size_t) const override { return {}; }
  RowTexts OrgRow(std::size_t) const override { return {}; }
  RowTexts PhoneRow(std::size_t) const override { return {}; }
  RowTexts CodesRow(std::size_t) const override { return {}; }
  std::span<const std::uint8_t> HelpImage() const override { return {}; }

 private:
  int flat_ = 1;
  int org_ = 1;
};

}  // namespace vd::app
