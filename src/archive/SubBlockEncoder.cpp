/*
 * Turns data into sub-blocks the reader can undo. prepare applies the type's forward filter, then
 * the sort or padding step, and for filtered types runs the reader's steps to confirm the data
 * come back. encode writes the header and symbols with the coder the type selects. Coder states
 * and the running total carry over between sub-blocks until restart.
 */
#include "archive/SubBlockEncoder.h"

#include <algorithm>

#include "archive/BlockFormat.h"
#include "archive/ChannelFilter.h"
#include "archive/SortTransform.h"
#include "archive/TextFilter.h"
#include "archive/TextTransform.h"
#include "archive/X86Filter.h"

namespace vd {

// The high nibble of the type is its kind; the sort and predicted kinds go to the order-0 coder,
// matching the reader's choice of decoder.
SubBlockCoder CoderOf(std::uint8_t blockType) {
  switch (static_cast<SubBlockKind>(blockType >> 4)) {
    case SubBlockKind::SortedDelta:
    case SubBlockKind::Predicted:
      return SubBlockCoder::Order0;
    case SubBlockKind::PredictedByte:
      return SubBlockCoder::PredictedByte;
    default:
      return SubBlockCoder::Model;
  }
}

SubBlockEncoder::SubBlockEncoder(const MethodParameters& method) : scratch_(kSubBlockBufferSize) {
  model_.start(method);
}

void SubBlockEncoder::restart(const MethodParameters& method) {
  model_.start(method);
  order0_.reset();
  predicted_.reset();
  runningTotal_ = 0;
}

SubBlockEncoder::~SubBlockEncoder() {
  model_.stop();
}

std::optional<PreparedSubBlock> SubBlockEncoder::prepare(std::uint8_t blockType,
                                                         std::span<const std::uint8_t> data) const {
  PreparedSubBlock out;
  out.blockType = blockType;
  const auto kind = static_cast<SubBlockKind>(blockType >> 4);
  // Types from 0x60 up skip the filters on both sides; the sort and padding steps still apply.
  const bool filtered = blockType < 0x60;
  if (filtered && kind == SubBlockKind::Text) {
    out.symbols = ForwardTextTransform(data, blockType);
  } else if (filtered && kind == SubBlockKind::X86) {
    // The x86 transform depends on runningTotal_, so a sub-block prepared with it must be encoded
    // before any other encode moves the total.
    out.symbols = ForwardX86Transform(data, runningTotal_);
  } else if (filtered && kind >= SubBlockKind::Channels) {
    out.symbols = ForwardChannelTransform(data, blockType);
  } else {
    out.symbols.assign(data.begin(), data.end());
  }
  // length is the filtered symbol count, before the sort's or padding's two extra symbols; for
  // those kinds the reader decodes length + 2 symbols.
  out.length =
      static_cast<std::uint32_t>(std::min<std::size_t>(out.symbols.size(), kMaxSubBlockLength + 1));
  if (out.symbols.size() > kMaxSubBlockLength) return std::nullopt;
  if (kind == SubBlockKind::SortedDelta) {
    out.symbols = ForwardSortTransform(out.symbols);
  } else if (kind == SubBlockKind::Predicted) {
    // The two unused symbols repeat the last one, which the run bonus makes cheap.
    const std::uint8_t last = out.symbols.empty() ? 0 : out.symbols.back();
    out.symbols.insert(out.symbols.end(), 2, last);
  }
  if (filtered && kind != SubBlockKind::Model && !restoresTo(out, data)) return std::nullopt;
  return out;
}

// Runs the reader's side on the prepared symbols: the writer never emits a sub-block that the
// reader would refuse or restore differently.
bool SubBlockEncoder::restoresTo(const PreparedSubBlock& subBlock,
                                 std::span<const std::uint8_t> data) const {
  try {
    const std::span<std::uint8_t> buffer(scratch_);
    if (subBlock.symbols.size() > buffer.size()) return false;
    std::copy(subBlock.symbols.begin(), subBlock.symbols.end(), buffer.begin());
    std::size_t length = subBlock.length;
    const auto kind = static_cast<SubBlockKind>(subBlock.blockType >> 4);
    if (kind == SubBlockKind::SortedDelta) InverseSortTransform(buffer.first(length + 2), length);
    switch (kind) {
      case SubBlockKind::Text:
        length = TextFilter(buffer, length, subBlock.blockType);
        break;
      case SubBlockKind::X86:
        length = X86Filter(buffer, length, runningTotal_);
        break;
      default:
        length = ChannelFilter(buffer, length, subBlock.blockType);
        break;
    }
    // The four-iterator form also fails when the restored length differs from the data's.
    return std::equal(data.begin(), data.end(), buffer.begin(),
                      buffer.begin() + static_cast<std::ptrdiff_t>(length));
  } catch (const FatalError&) {
    return false;
  }
}

void SubBlockEncoder::encode(RangeEncoder& encoder, const PreparedSubBlock& subBlock,
                             std::size_t decodedLength) {
  encoder.WriteField(subBlock.blockType, 8);
  // The length is split 14 + 5 bits as the reader reads it: 20000 is written as 3616 and 1, and
  // read back as 3616 + 1 * 16384.
  encoder.WriteField(subBlock.length & 0x3FFFu, 14);
  encoder.WriteField(subBlock.length >> 14, 5);
  switch (CoderOf(subBlock.blockType)) {
    case SubBlockCoder::Order0:
      order0_.encode(encoder, subBlock.symbols);
      break;
    case SubBlockCoder::PredictedByte:
      predicted_.encode(encoder, subBlock.symbols);
      break;
    case SubBlockCoder::Model:
      model_.encodeRun(encoder, subBlock.symbols.data(), subBlock.symbols.size());
      break;
  }
  // decodedLength is the data's length before any transform. The reader adds the length its
  // filters restore, so for the two totals to agree these must match.
  runningTotal_ += static_cast<std::uint32_t>(decodedLength);
}

void SubBlockEncoder::encodeData(RangeEncoder& encoder, std::uint8_t blockType,
                                 std::span<const std::uint8_t> data) {
  if (auto prepared = prepare(blockType, data)) {
    encode(encoder, *prepared, data.size());
    return;
  }
  // Too long for one sub-block once transformed, or too short for the type: code it plainly, in
  // pieces the length field can hold.
  while (!data.empty()) {
    // Each piece is coded as type 0x00 with its own length, so any data length fits.
    const std::size_t n = std::min<std::size_t>(data.size(), kMaxSubBlockLength);
    PreparedSubBlock plain{0x00,
                           static_cast<std::uint32_t>(n),
                           {data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n)}};
    encode(encoder, plain, n);
    data = data.subspan(n);
  }
}

}  // namespace vd
