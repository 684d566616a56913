// Everything that lasts while one compressed entry or solid group is decoded: the range decoder,
// the context model, the two small coders, the work buffer and the running total that the x86
// filter reads. It decodes one sub-block at a time into the work buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/Order0Coder.h"
#include "archive/PredictedByteCoder.h"
#include "archive/model/ContextModel.h"
#include "archive/model/MethodTable.h"
#include "archive/model/RangeDecoder.h"

namespace vd {

class SubBlockDecoder {
 public:
  SubBlockDecoder();

  // Starts an entry or group: model started with the method's row, coder states and the running
  // total reset.
  void begin(ByteSource& source, const MethodParameters& method);
  void end() noexcept;

  RangeDecoder& rangeDecoder() noexcept { return decoder_; }

  // Decodes the next sub-block; the result stays valid until the next call.
  std::span<const std::uint8_t> decodeSubBlock();

  std::uint32_t runningTotal() const noexcept { return runningTotal_; }

 private:
  RangeDecoder decoder_;
  ContextModel model_;
  Order0Coder order0_;
  PredictedByteCoder predicted_;
  std::vector<std::uint8_t> buffer_;
  std::uint32_t runningTotal_ = 0;
};

}  // namespace vd
