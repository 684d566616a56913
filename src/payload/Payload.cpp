/*
 * Keeps the archive inside the program file as a scrambled payload: the archive reversed, then
 * XORed with its own CRC-32 in big-endian order, followed by that CRC as a trailer. ReadPayload
 * takes the payload from the end of the file and hands it to UnscramblePayload. UnscramblePayload
 * undoes the XOR, then the reversal, and compares the CRC. ScramblePayload performs the same steps
 * in the opposite order.
 */
#include "payload/Payload.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#include "common/Crc32.h"
#include "payload/LoadErrors.h"

namespace vd {
namespace {

using Trailer = std::array<std::uint8_t, kPayloadTrailerSize>;

// The key follows the stored position, so scrambling and unscrambling share this step and differ
// only in whether the reversal comes before or after it.
void XorWithTrailer(std::span<std::uint8_t> bytes, const Trailer& key) noexcept {
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[i % kPayloadTrailerSize];
}

Trailer BigEndianTrailer(std::uint32_t crc) noexcept {
  return {static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
          static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
}

}  // namespace

std::vector<std::uint8_t> ReadPayload(const std::filesystem::path& file, std::size_t archiveSize,
                                      FileSystem& files) {
  std::error_code error;
  std::unique_ptr<InputFile> input = files.openInput(file, error);
  if (!input) throw PayloadError(PayloadFailure::Open, error);
  // No file holds a payload whose size does not even fit the counter.
  if (archiveSize > std::numeric_limits<std::size_t>::max() - kPayloadTrailerSize) {
    throw PayloadError(PayloadFailure::Size);
  }
  const std::size_t payloadSize = PayloadSizeFor(archiveSize);
  const std::uint64_t length = input->size();
  // The payload is taken from the end of the file, so the file must be at least that long.
  if (length < payloadSize) throw PayloadError(PayloadFailure::Size);

  std::vector<std::uint8_t> payload;
  try {
    payload.resize(payloadSize);
  } catch (const std::bad_alloc&) {
    throw PayloadError(PayloadFailure::Read);
  } catch (const std::length_error&) {
    throw PayloadError(PayloadFailure::Read);
  }
  // length - payloadSize is the offset of the payload, which occupies the very end of the program
  // file.
  if (input->readAt(length - payloadSize, payload.data(), payloadSize) != payloadSize) {
    throw PayloadError(PayloadFailure::Read);
  }
  input.reset();

  UnscramblePayload(payload);
  return payload;
}

void UnscramblePayload(std::span<std::uint8_t> payload) {
  // A payload shorter than the trailer has no key to read, so it is treated as damaged.
  if (payload.size() < kPayloadTrailerSize) throw PayloadError(PayloadFailure::Damaged);
  const std::span<std::uint8_t> archive = payload.first(payload.size() - kPayloadTrailerSize);
  Trailer key;
  std::copy_n(payload.end() - kPayloadTrailerSize, kPayloadTrailerSize, key.begin());

  XorWithTrailer(archive, key);
  std::reverse(archive.begin(), archive.end());

  // The key bytes are the CRC in big-endian order: bytes 12 34 56 78 give 0x12345678.
  const std::uint32_t expected = (std::uint32_t{key[0]} << 24) | (std::uint32_t{key[1]} << 16) |
                                 (std::uint32_t{key[2]} << 8) | std::uint32_t{key[3]};
  // A wrong archiveSize moves the payload's start, so the reader would almost surely fail this
  // check too.
  if (Crc32(archive) != expected) throw PayloadError(PayloadFailure::Damaged);
}

std::vector<std::uint8_t> ScramblePayload(std::span<const std::uint8_t> archive) {
  const Trailer key = BigEndianTrailer(Crc32(archive));
  // Copying from rbegin to rend stores the archive reversed before the XOR is applied.
  std::vector<std::uint8_t> payload(archive.rbegin(), archive.rend());
  XorWithTrailer(payload, key);
  // The trailer is appended unscrambled, so the reader can take the key directly from the last
  // bytes.
  payload.insert(payload.end(), key.begin(), key.end());
  return payload;
}

}  // namespace vd
