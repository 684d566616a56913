/*
 * Opens a zip archive over bytes the caller keeps alive and reads its members whole, each read
 * charged against one budget of unpacked bytes. Handle owns the libzip archive and the running
 * total, so the limit covers all members read through one ZipEntries together.
 */
#include "workbook/ZipEntries.h"

#include <zip.h>

#include "sheets/SheetBudget.h"

namespace vd::dialumdb {

// Destruction discards the archive, which also releases its buffer source.
struct ZipEntries::Handle {
  zip_t* archive = nullptr;
  std::size_t inflated = 0;  // bytes of the members read so far
  ~Handle() {
    if (archive) zip_discard(archive);
  }
};

ZipEntries::ZipEntries(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ZipEntries::ZipEntries(ZipEntries&&) noexcept = default;
ZipEntries& ZipEntries::operator=(ZipEntries&&) noexcept = default;
ZipEntries::~ZipEntries() = default;

std::optional<ZipEntries> ZipEntries::Open(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // libzip reads the buffer in place; it is not freed by libzip (last argument 0).
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return std::nullopt;
  }
  // On success the archive takes over the source; on failure it does not, so the source is freed
  // here.
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (!archive) {
    zip_source_free(source);
    return std::nullopt;
  }
  auto handle = std::make_unique<Handle>();
  handle->archive = archive;
  return ZipEntries(std::move(handle));
}

bool ZipEntries::Has(const std::string& name) const {
  return zip_name_locate(handle_->archive, name.c_str(), 0) >= 0;
}

std::optional<std::string> ZipEntries::Read(const std::string& name, std::string& problem) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(handle_->archive, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    problem = "the workbook has no part " + name;
    return std::nullopt;
  }
  // Cannot wrap below zero: inflated only grows by sizes already checked against left, so inflated
  // stays at or under the limit.
  const std::size_t left = kWorkbookInflatedLimit - handle_->inflated;
  if (stat.size > left) {
    problem = "the workbook's part " + name + " takes more than the " +
              std::to_string(kWorkbookInflatedLimit >> 20) +
              " MiB that the parts of a workbook may take once unpacked";
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen(handle_->archive, name.c_str(), 0);
  if (!file) {
    problem = "the workbook's part " + name + " cannot be read";
    return std::nullopt;
  }
  // The declared size is not trusted: one byte more than it is asked for, to see a liar.
  std::string contents(static_cast<std::size_t>(stat.size) + 1, '\0');
  const zip_int64_t read = zip_fread(file, contents.data(), contents.size());
  zip_fclose(file);
  // A member that inflates past its declared size fills the spare byte, so read equals size plus
  // one and is refused, as is a short read.
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
    problem = "the workbook's part " + name + " is damaged";
    return std::nullopt;
  }
  // Drops the spare byte before charging the budget.
  contents.resize(static_cast<std::size_t>(read));
  handle_->inflated += contents.size();
  return contents;
}

}  // namespace vd::dialumdb
