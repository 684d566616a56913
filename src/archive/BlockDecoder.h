// Decodes the compressed data of one entry or one solid group, block by block. The extraction
// driver starts it per compressed entry or group, asks for blocks until it has the bytes it needs,
// and ends it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "common/ByteSource.h"

namespace vd {

class BlockDecoder {
 public:
  BlockDecoder();
  ~BlockDecoder();
  BlockDecoder(const BlockDecoder&) = delete;
  BlockDecoder& operator=(const BlockDecoder&) = delete;

  // Starts an entry or group compressed with `method` (1..6) whose blocks come from `source`:
  // the context model is started with the method's row, coder states and the running total reset.
  void begin(ByteSource& source, std::uint8_t method);

  // Decodes the next block. The bytes stay valid until the next call or end().
  std::span<const std::uint8_t> decodeBlock();

  // Stops the model and releases the block.
  void end();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vd
