#include "archive/SubBlockDecoder.h"

#include "archive/BlockFormat.h"
#include "archive/ChannelFilter.h"
#include "archive/SortTransform.h"
#include "archive/TextFilter.h"
#include "archive/X86Filter.h"

namespace vd {

SubBlockDecoder::SubBlockDecoder() : buffer_(kSubBlockBufferSize, 0) {}

void SubBlockDecoder::begin(ByteSource& source, const MethodParameters& method) {
  decoder_.setSource(source);
  model_.start(method);
  order0_.reset();
  predicted_.reset();
  runningTotal_ = 0;
}

void SubBlockDecoder::end() noexcept {
  model_.stop();
}

std::span<const std::uint8_t> SubBlockDecoder::decodeSubBlock() {
  const auto blockType = static_cast<std::uint8_t>(decoder_.ReadField(8));
  const std::uint32_t low = decoder_.ReadField(14);
  const std::size_t length = low + decoder_.ReadField(5) * 16384u;
  const std::span<std::uint8_t> buffer(buffer_);
  const auto kind = static_cast<SubBlockKind>(blockType >> 4);

  switch (kind) {
    case SubBlockKind::SortedDelta:
    case SubBlockKind::Predicted:
      // Two more symbols than the sub-block holds: the sort transform's start bytes, or two that
      // the predictor's sub-blocks carry unused.
      order0_.decode(decoder_, buffer.first(length + 2));
      if (kind == SubBlockKind::SortedDelta) InverseSortTransform(buffer.first(length + 2), length);
      break;
    case SubBlockKind::PredictedByte:
      predicted_.decode(decoder_, buffer.first(length));
      break;
    default:
      // A run that stops early leaves the rest of the buffer as it was; the entry's CRC shows it.
      model_.decodeRun(decoder_, buffer.data(), length);
      break;
  }

  std::size_t result = length;
  if (blockType < 0x60) {
    switch (kind) {
      case SubBlockKind::Text:
        result = TextFilter(buffer, length, blockType);
        break;
      case SubBlockKind::X86:
        result = X86Filter(buffer, length, runningTotal_);
        break;
      case SubBlockKind::Channels:
      case SubBlockKind::SortedDelta:
      case SubBlockKind::Predicted:
        result = ChannelFilter(buffer, length, blockType);
        break;
      default:
        break;
    }
  }
  runningTotal_ += static_cast<std::uint32_t>(result);
  return buffer.first(result);
}

}  // namespace vd
