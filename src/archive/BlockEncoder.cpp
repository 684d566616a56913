#include "archive/BlockEncoder.h"

#include <algorithm>
#include <stdexcept>

#include "archive/BlockFormat.h"
#include "archive/EntrySource.h"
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

// The next block from `at`: at most one longest block is read, so memory stays bounded by the
// frame's limit whatever the entry's size.
std::vector<std::uint8_t> NextBlock(EntrySource& data, std::uint64_t at) {
  const std::uint64_t rest = data.size() - at;
  if (rest <= kEntryBlockLength) return data.readPart(at, static_cast<std::size_t>(rest));
  const auto longest = static_cast<std::size_t>(std::min<std::uint64_t>(rest, kMaxBlockLength));
  std::vector<std::uint8_t> block = data.readPart(at, longest);
  const std::size_t coded = ForwardRepeatTransform(block).size();
  if (!Packer::worthRepeats(longest, coded) || coded > kMaxBlockLength) {
    block.resize(kEntryBlockLength);
  }
  return block;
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
      : StreamWriter(*SpanSource(data), method) {}
  // The packer's trials run on the encoder that then codes the entry, restarted in between.
  StreamWriter(EntrySource& data, const MethodParameters& method, StudyMemory* memory = nullptr)
      : subBlocks_(method), strategy_(Packer(method).study(data, subBlocks_, memory)) {
    subBlocks_.restart(method);
  }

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

void EncodeEntryStream(EntrySource& data, std::uint8_t method, const BlockSink& sink,
                       StudyMemory* memory) {
  const MethodParameters& parameters = CompressedMethod(method);
  const std::uint64_t size = data.size();
  if (size == 0) return;
  StreamWriter writer(data, parameters, memory);
  std::vector<std::uint8_t> packed;
  for (std::uint64_t at = 0; at < size;) {
    const std::vector<std::uint8_t> block = NextBlock(data, at);
    at += block.size();
    packed.clear();
    writer.writeBlock(block, packed);
    sink(block, packed);
  }
}

std::vector<std::uint8_t> EncodeEntryStream(std::span<const std::uint8_t> data,
                                            std::uint8_t method) {
  std::vector<std::uint8_t> out;
  EncodeEntryStream(*SpanSource(data), method,
                    [&out](std::span<const std::uint8_t>, std::span<const std::uint8_t> packed) {
                      out.insert(out.end(), packed.begin(), packed.end());
                    });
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
