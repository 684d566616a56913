// The writing twin of SubBlockDecoder: codes one sub-block at a time, with the forward transform
// its type asks for, into the current block's range encoder. Model, coder states and the running
// total carry across the sub-blocks and blocks of one entry or group, exactly as the reader's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "archive/Order0Coder.h"
#include "archive/PredictedByteCoder.h"
#include "archive/model/ContextModel.h"
#include "archive/model/MethodTable.h"
#include "archive/model/RangeEncoder.h"

namespace vd {

// A sub-block ready to be coded: its type, its length field L and the coder's symbols.
struct PreparedSubBlock {
  std::uint8_t blockType = 0;
  std::uint32_t length = 0;
  std::vector<std::uint8_t> symbols;
};

// Which coder a sub-block type uses.
enum class SubBlockCoder { Model, Order0, PredictedByte };
SubBlockCoder CoderOf(std::uint8_t blockType);

class SubBlockEncoder {
 public:
  explicit SubBlockEncoder(const MethodParameters& method);
  ~SubBlockEncoder();
  SubBlockEncoder(const SubBlockEncoder&) = delete;
  SubBlockEncoder& operator=(const SubBlockEncoder&) = delete;

  // Starts afresh, as for a new entry, keeping the model's pool: the packer's trials restart one
  // encoder instead of mapping and clearing a new pool for every sample.
  void restart(const MethodParameters& method);

  // Applies the forward transform of `blockType` to `data`, which will be the sub-block's decoded
  // bytes, and checks that the reader's filter gives `data` back within its work buffer. Empty if
  // the type cannot carry these bytes (too long once transformed, or too short for x86).
  std::optional<PreparedSubBlock> prepare(std::uint8_t blockType,
                                          std::span<const std::uint8_t> data) const;

  // Codes a prepared sub-block whose decoded length is `decodedLength`.
  void encode(RangeEncoder& encoder, const PreparedSubBlock& subBlock, std::size_t decodedLength);

  // Prepares and codes `data` as `blockType`, falling back to the plain model when the type
  // cannot carry it.
  void encodeData(RangeEncoder& encoder, std::uint8_t blockType,
                  std::span<const std::uint8_t> data);

  std::uint32_t runningTotal() const noexcept { return runningTotal_; }
  const Order0Coder& order0() const noexcept { return order0_; }
  const PredictedByteCoder& predictedByte() const noexcept { return predicted_; }

 private:
  bool restoresTo(const PreparedSubBlock& subBlock, std::span<const std::uint8_t> data) const;

  ContextModel model_;
  Order0Coder order0_;
  PredictedByteCoder predicted_;
  std::uint32_t runningTotal_ = 0;
  mutable std::vector<std::uint8_t> scratch_;
};

}  // namespace vd
