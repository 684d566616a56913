// Members of a zip file held in memory (a workbook), read whole up to a limit: a workbook is
// untrusted input, and a member that claims or inflates to more than the limit is refused
// rather than filling memory.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vd::dialumdb {

class ZipEntries {
 public:
  // A town's sheet is a few megabytes of XML at most.
  static constexpr std::size_t kMemberLimit = 256u << 20;

  // nullopt when the bytes are not a zip file.
  static std::optional<ZipEntries> Open(std::string_view bytes);

  ZipEntries(ZipEntries&&) noexcept;
  ZipEntries& operator=(ZipEntries&&) noexcept;
  ~ZipEntries();

  // nullopt with the reason in `problem` when the member is missing, damaged or too large.
  std::optional<std::string> Read(const std::string& name, std::string& problem) const;

 private:
  struct Handle;
  explicit ZipEntries(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

}  // namespace vd::dialumdb
