#include "archive/BlockDecoder.h"

#include <algorithm>
#include <new>
#include <vector>

#include "archive/BlockFormat.h"
#include "archive/RepeatTransform.h"
#include "archive/SubBlockDecoder.h"
#include "archive/model/MethodTable.h"

namespace vd {

struct BlockDecoder::State {
  SubBlockDecoder subBlocks;
  std::vector<std::uint8_t> block;
  bool started = false;
};

namespace {

// A 24-bit length, read as its low 14 bits and then its high 10.
std::uint32_t ReadBlockLength(RangeDecoder& decoder) {
  const std::uint32_t low = decoder.ReadField(14);
  return low + decoder.ReadField(10) * 16384u;
}

// Allocation failures inside the frame end like the reader's own: the temporary archive goes too.
template <typename F>
auto GuardAllocation(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    FatalExitDeleteArchive(FatalCode::MemoryAllocation);
  }
}

}  // namespace

BlockDecoder::BlockDecoder() = default;
BlockDecoder::~BlockDecoder() = default;

void BlockDecoder::begin(ByteSource& source, std::uint8_t method) {
  // Method 0 archives hold only stored data; the model cannot be started for them.
  if (method == 0 || method > kMaxMethod) RefuseMalformedBlock();
  GuardAllocation([&] {
    if (!state_) state_ = std::make_unique<State>();
    if (state_->started) state_->subBlocks.end();
    state_->subBlocks.begin(source, MethodTable[method]);
    state_->started = true;
    return 0;
  });
}

std::span<const std::uint8_t> BlockDecoder::decodeBlock() {
  if (!state_ || !state_->started) RefuseMalformedBlock();
  return GuardAllocation([&]() -> std::span<const std::uint8_t> {
    RangeDecoder& decoder = state_->subBlocks.rangeDecoder();
    decoder.start();
    const std::uint32_t finalLength = ReadBlockLength(decoder);
    const bool repeatFlag = decoder.ReadField(1) != 0;
    const std::uint32_t dataLength = repeatFlag ? ReadBlockLength(decoder) : finalLength;

    std::vector<std::uint8_t>& block = state_->block;
    block.clear();
    // Never a null pointer, even for an empty block: callers hand the bytes to C I/O functions.
    block.reserve(std::max<std::size_t>(dataLength, 1));
    while (block.size() < dataLength) {
      const auto piece = state_->subBlocks.decodeSubBlock();
      if (piece.size() > dataLength - block.size()) RefuseMalformedBlock();
      block.insert(block.end(), piece.begin(), piece.end());
    }
    if (repeatFlag) block = ExpandRepeats(block, finalLength);
    return block;
  });
}

void BlockDecoder::end() {
  if (!state_) return;
  if (state_->started) state_->subBlocks.end();
  state_->started = false;
  state_->block = {};
}

}  // namespace vd
