#include "archive/BlockDecoder.h"

#include <string>

namespace vd {

// Placeholder until the block frame lands: compressed data are refused, never guessed at.
struct BlockDecoder::State {};

BlockDecoder::BlockDecoder() = default;
BlockDecoder::~BlockDecoder() = default;

void BlockDecoder::begin(ByteSource&, std::uint8_t) {
  throw UserFacingError("Compressed entries are not supported by this build",
                        MessageStyle{std::string(kFatalCaption), MessageIcon::Error, true});
}

std::span<const std::uint8_t> BlockDecoder::decodeBlock() { return {}; }

void BlockDecoder::end() {}

}  // namespace vd
