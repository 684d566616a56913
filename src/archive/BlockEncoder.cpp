#include "archive/BlockEncoder.h"

#include <algorithm>
#include <stdexcept>

#include "archive/BlockFormat.h"
#include "archive/Packer.h"
#include "archive/RepeatTransform.h"
#include "archive/SubBlockEncoder.h"
#include "archive/model/MethodTable.h"
#include "archive/model/RangeEncoder.h"

namespace vd {

namespace {

// Blocks of a single entry: long enough for the repeat transform to find far repeats, short enough
// that the reader holds little memory at a time. Where long repeats pay, a block grows to the
// longest the frame can describe: every block starts its repeat table afresh and has to carry
// one copy of whatever repeats in it.
constexpr std::size_t kEntryBlockLength = 4 * 1024 * 1024;

std::size_t NextBlockLength(std::span<const std::uint8_t> rest) {
  if (rest.size() <= kEntryBlockLength) return rest.size();
  const std::size_t longest = std::min<std::size_t>(rest.size(), kMaxBlockLength);
  const std::size_t coded = ForwardRepeatTransform(rest.first(longest)).size();
  return Packer::worthRepeats(longest, coded) && coded <= kMaxBlockLength ? longest
                                                                          : kEntryBlockLength;
}

const MethodParameters& CompressedMethod(std::uint8_t method) {
  if (method == 0 || method > kMaxMethod)
    throw std::invalid_argument("compressed methods are 1 to 6");
  return MethodTable[method];
}

void WriteBlockLength(RangeEncoder& encoder, std::size_t length) {
  encoder.WriteField(static_cast<std::uint32_t>(length & 0x3FFF), 14);
  encoder.WriteField(static_cast<std::uint32_t>(length >> 14), 10);
}

class StreamWriter {
 public:
  StreamWriter(std::span<const std::uint8_t> data, const MethodParameters& method)
      : subBlocks_(method), strategy_(Packer(method).study(data)) {}

  void writeBlock(std::span<const std::uint8_t> block, std::vector<std::uint8_t>& out) {
    RangeEncoder encoder(out);
    encoder.start();
    std::vector<std::uint8_t> coded;
    if (block.size() >= 8) coded = ForwardRepeatTransform(block);
    const bool repeats =
        Packer::worthRepeats(block.size(), coded.size()) && coded.size() <= kMaxBlockLength;
    WriteBlockLength(encoder, block.size());
    encoder.WriteField(repeats ? 1 : 0, 1);
    if (repeats) WriteBlockLength(encoder, coded.size());
    if (repeats) {
      EncodeSubBlocks(subBlocks_, encoder, strategy_, coded);
    } else {
      EncodeSubBlocks(subBlocks_, encoder, strategy_, block, origin_);
    }
    encoder.finish();
    origin_ += block.size();
  }

 private:
  SubBlockEncoder subBlocks_;
  PackingStrategy strategy_;
  std::size_t origin_ = 0;  // where the next block starts in the entry's or group's data
};

}  // namespace

std::vector<std::uint8_t> EncodeEntryStream(std::span<const std::uint8_t> data, std::uint8_t method,
                                            const std::function<void(std::size_t)>& blockDone) {
  const MethodParameters& parameters = CompressedMethod(method);
  std::vector<std::uint8_t> out;
  if (data.empty()) return out;
  StreamWriter writer(data, parameters);
  while (!data.empty()) {
    const std::size_t n = NextBlockLength(data);
    writer.writeBlock(data.first(n), out);
    if (blockDone) blockDone(n);
    data = data.subspan(n);
  }
  return out;
}

std::vector<std::uint8_t> EncodeGroupBlock(std::span<const std::uint8_t> data,
                                           std::uint8_t method) {
  const MethodParameters& parameters = CompressedMethod(method);
  if (data.size() > kMaxBlockLength)
    throw std::length_error("a solid group holds at most 16,777,215 bytes");
  std::vector<std::uint8_t> out;
  StreamWriter writer(data, parameters);
  writer.writeBlock(data, out);
  return out;
}

}  // namespace vd
