// What the window needs of the directory: the load behind the splash, the four look-ups with their
// row providers, and the help document. Texts cross this boundary as Windows-1251 bytes, exactly as
// the tables hold them; the window converts at its edge.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vd::app {

// Field texts of the residential page: surname, initials, phone, address.
struct FlatFields {
  std::string surname, initials, phone, address;
};

// Field texts of the organisation page: organisation, department, phone, address.
struct OrgFields {
  std::string name, department, phone, address;
};

// The sub-items of one row, left to right, without the running number (the window adds it).
using RowTexts = std::vector<std::string>;

class DirectoryService {
 public:
  virtual ~DirectoryService() = default;

  // Reads the embedded database into memory. Throws vd::UserFacingError with what the user must
  // see.
  virtual void LoadDatabase() = 0;

  // Each search replaces its page's results and returns how many rows the list now has.
  virtual std::size_t RunFlatSearch(const FlatFields& fields, int flatSortMode) = 0;
  virtual std::size_t RunOrgSearch(const OrgFields& fields, int orgSortMode) = 0;
  virtual std::size_t RunPhoneSearch(const std::string& phone) = 0;
  virtual std::size_t RunCodesSearch(const std::string& town) = 0;

  // Row r of a list as its last search left it; r below that search's count.
  virtual RowTexts FlatRow(std::size_t r) const = 0;
  virtual RowTexts OrgRow(std::size_t r) const = 0;
  virtual RowTexts PhoneRow(std::size_t r) const = 0;
  virtual RowTexts CodesRow(std::size_t r) const = 0;

  // The help document's bytes (empty before the load).
  virtual std::span<const std::uint8_t> HelpImage() const = 0;
};

// The directory of a build that carries no database (one made without the tools): every list is
// empty and the load succeeds with nothing.
class EmptyDirectory final : public DirectoryService {
 public:
  void LoadDatabase() override {}
  std::size_t RunFlatSearch(const FlatFields&, int) override { return 0; }
  std::size_t RunOrgSearch(const OrgFields&, int) override { return 0; }
  std::size_t RunPhoneSearch(const std::string&) override { return 0; }
  std::size_t RunCodesSearch(const std::string&) override { return 0; }
  RowTexts FlatRow(std::size_t) const override { return {}; }
  RowTexts OrgRow(std::size_t) const override { return {}; }
  RowTexts PhoneRow(std::size_t) const override { return {}; }
  RowTexts CodesRow(std::size_t) const override { return {}; }
  std::span<const std::uint8_t> HelpImage() const override { return {}; }
};

}  // namespace vd::app
