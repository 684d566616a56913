#include "payload/Payload.h"

#include <algorithm>
#include <array>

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
                                      FileAccess& files) {
  const std::size_t payloadSize = PayloadSizeFor(archiveSize);
  std::unique_ptr<ReadableFile> input = files.openForReading(file);
  if (!input) throw PayloadError(PayloadFailure::Open);

  // Signed on purpose: a length that cannot be told (-1) is as bad as a short file.
  const std::int64_t length = input->length();
  if (length < static_cast<std::int64_t>(payloadSize)) throw PayloadError(PayloadFailure::Size);

  std::vector<std::uint8_t> payload;
  if (!files.allocate(payload, payloadSize)) throw PayloadError(PayloadFailure::Read);
  const auto start = static_cast<std::uint64_t>(length) - payloadSize;
  if (!input->readExactly(start, payload)) throw PayloadError(PayloadFailure::Read);
  input.reset();

  UnscramblePayload(payload);
  return payload;
}

void UnscramblePayload(std::span<std::uint8_t> payload) {
  if (payload.size() < kPayloadTrailerSize) throw PayloadError(PayloadFailure::Damaged);
  const std::span<std::uint8_t> archive = payload.first(payload.size() - kPayloadTrailerSize);
  Trailer key;
  std::copy_n(payload.end() - kPayloadTrailerSize, kPayloadTrailerSize, key.begin());

  XorWithTrailer(archive, key);
  std::reverse(archive.begin(), archive.end());

  const std::uint32_t expected = (std::uint32_t{key[0]} << 24) | (std::uint32_t{key[1]} << 16) |
                                 (std::uint32_t{key[2]} << 8) | std::uint32_t{key[3]};
  if (Crc32(archive) != expected) throw PayloadError(PayloadFailure::Damaged);
}

std::vector<std::uint8_t> ScramblePayload(std::span<const std::uint8_t> archive) {
  const Trailer key = BigEndianTrailer(Crc32(archive));
  std::vector<std::uint8_t> payload(archive.rbegin(), archive.rend());
  XorWithTrailer(payload, key);
  payload.insert(payload.end(), key.begin(), key.end());
  return payload;
}

}  // namespace vd
