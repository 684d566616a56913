// The whole archive reader in test mode on arbitrary bytes: open, select everything, read the
// directory, decode and check every entry. Only the reader's own fatal errors may end a run.
#include <cstdint>
#include <memory>

#include "MemoryFiles.h"
#include "archive/ArchiveReader.h"
#include "common/FatalError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vd::test::MemoryFiles files;
  static std::unique_ptr<vd::ArchiveReader> reader = [] {
    vd::ReaderOptions options;
    options.files = &files;
    options.output.progress = [](std::string_view) {};
    options.output.problem = [](std::string_view) {};
    return std::make_unique<vd::ArchiveReader>(options);
  }();
  files.clear();
  files.put("/in/archive.cxf", {data, size});
  try {
    reader->OpenArchive("/in/archive.cxf");
    reader->AddSelection("*");
    reader->ReadDirectory();
    reader->ExtractSelected("/out", false, true);
  } catch (const vd::FatalError&) {
  }
  reader->CloseArchive();
  // Test mode touches nothing.
  if (files.files().size() != 1) __builtin_trap();
  return 0;
}
