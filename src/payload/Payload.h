// The database's travelling form: a CTXf archive, reversed end for end and XORed with its own
// checksum, followed by that checksum as a 4-byte big-endian trailer, as the last bytes of the
// executable. The payload carries no length: the reader knows the archive's size from its build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/FileSystem.h"

namespace vd {

inline constexpr std::size_t kPayloadTrailerSize = 4;

constexpr std::size_t PayloadSizeFor(std::size_t archiveSize) noexcept {
  return archiveSize + kPayloadTrailerSize;
}

// Reads the last PayloadSizeFor(archiveSize) bytes of `file`, unscrambles and verifies them. On
// return the first archiveSize bytes are the plain archive and the last four the trailer as it
// was stored. Throws PayloadError (open, size, read, damaged).
std::vector<std::uint8_t> ReadPayload(const std::filesystem::path& file, std::size_t archiveSize,
                                      FileSystem& files = LocalFileSystem());

// Undoes the scrambling of a payload in place (the archive is all but the last four bytes) and
// checks the archive against the trailer. Throws PayloadError(Damaged) on a mismatch, leaving the
// buffer unscrambled for whoever wants to look at it.
void UnscramblePayload(std::span<std::uint8_t> payload);

// The publisher's side: the payload that carries `archive`.
std::vector<std::uint8_t> ScramblePayload(std::span<const std::uint8_t> archive);

}  // namespace vd
