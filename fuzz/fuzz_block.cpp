// The block decoder with a started model on arbitrary bytes: the first byte picks the method, the
// rest are blocks, decoded until the input runs out or is refused.
#include <cstdint>

#include "FuzzSupport.h"
#include "archive/BlockDecoder.h"
#include "common/ByteSource.h"
#include "common/FatalError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vd::BlockDecoder decoder;
  vd::fuzz::Cursor in(data, size);
  const std::uint8_t method = vd::fuzz::FavouredMethod(in.byte());
  vd::MemoryByteSource source(in.rest());
  try {
    decoder.begin(source, method);
    volatile std::uint8_t sink = 0;
    for (int blocks = 0; blocks < 64; ++blocks) {
      const auto block = decoder.decodeBlock();
      // Touch every byte so that a block handed out beyond its buffer is seen.
      for (const std::uint8_t b : block) sink = static_cast<std::uint8_t>(sink ^ b);
    }
  } catch (const vd::FatalError&) {
  }
  decoder.end();
  return 0;
}
