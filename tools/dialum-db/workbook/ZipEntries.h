// Members of a zip file held in memory (a workbook), read whole up to a limit: a workbook is
// untrusted input, and a member that claims or inflates to more than what is left of the
// workbook's budget (kWorkbookInflatedLimit for all members read) is refused rather than filling
// memory and time.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vd::dialumdb {

class ZipEntries {
 public:
  // nullopt when the bytes are not a zip file.
  static std::optional<ZipEntries> Open(std::string_view bytes);

  ZipEntries(ZipEntries&&) noexcept;
  ZipEntries& operator=(ZipEntries&&) noexcept;
  ~ZipEntries();

  bool Has(const std::string& name) const;
  // nullopt with the reason in `problem` when the member is missing, damaged or too large.
  std::optional<std::string> Read(const std::string& name, std::string& problem) const;

 private:
  struct Handle;
  explicit ZipEntries(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

}  // namespace vd::dialumdb
