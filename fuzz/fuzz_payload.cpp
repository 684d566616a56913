// The payload reader. Even first byte: the input is the program's file, read with the archive
// size its length implies (or one the input names). Odd first byte: the input is an archive,
// wrapped as the publisher wraps it, then read back (it must come back whole), and once more with
// one byte flipped (it must then be refused as damaged).
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "MemoryFiles.h"
#include "payload/LoadErrors.h"
#include "payload/Payload.h"

namespace {

bool Damaged(vd::test::MemoryFiles& files, std::size_t archiveSize) {
  try {
    vd::ReadPayload("/in/program", archiveSize, files);
    return false;
  } catch (const vd::PayloadError& e) {
    return e.failure() == vd::PayloadFailure::Damaged;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vd::fuzz::Cursor in(data, size);
  const std::uint8_t mode = in.byte();
  vd::test::MemoryFiles files;
  if ((mode & 1) == 0) {
    const auto file = in.rest();
    files.put("/in/program", file);
    // Usually the size the file implies; sometimes one near it, or far off.
    std::size_t archiveSize = file.size() >= 4 ? file.size() - 4 : 0;
    if (mode & 2) archiveSize += (mode >> 2) % 9;
    if (mode & 4) archiveSize = std::size_t{mode} << 16;
    try {
      const std::vector<std::uint8_t> payload = vd::ReadPayload("/in/program", archiveSize, files);
      if (payload.size() != archiveSize + 4) __builtin_trap();
    } catch (const vd::PayloadError&) {
    }
    return 0;
  }
  const auto archive = in.rest();
  const std::vector<std::uint8_t> wrapped = vd::ScramblePayload(archive);
  files.put("/in/program", wrapped);
  const std::vector<std::uint8_t> back = vd::ReadPayload("/in/program", archive.size(), files);
  if (back.size() != wrapped.size() || !std::equal(archive.begin(), archive.end(), back.begin()))
    __builtin_trap();
  if (!wrapped.empty()) {
    std::vector<std::uint8_t> flipped = wrapped;
    flipped[(std::size_t{mode} * 131) % flipped.size()] ^= 0xFF;
    files.put("/in/program", flipped);
    if (!Damaged(files, archive.size())) __builtin_trap();
  }
  return 0;
}
