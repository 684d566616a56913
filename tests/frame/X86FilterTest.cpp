/*
 * Tests the x86 filter and the forward transform that produces its input. The filter restores
 * machine code in a work buffer, given the running total of bytes before the sub-block. In the
 * worked examples, call and jmp targets are turned back into relative ones by subtracting the
 * running total and the position just past the field. Other 16- and 32-bit fields only have their
 * byte order restored. Stored data carry six more bytes than the code, and the filter drops them.
 */
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "archive/X86Filter.h"

namespace vd::test {
namespace {

// runningTotal is the count of bytes before this sub-block; the second call case shows it being
// subtracted in addition to the position.
Bytes Restore(const Bytes& data, std::uint32_t runningTotal) {
  return RunInWorkBuffer(data, [&](std::span<std::uint8_t> buffer, std::size_t n) {
    return X86Filter(buffer, n, runningTotal);
  });
}

// Six bytes that the filter drops, after the instructions under test.
Bytes WithTail(Bytes code) {
  code.insert(code.end(), 6, 0x90);
  return code;
}

// stored is the filter's input without its six dropped bytes, and code is what must come out.
struct X86Case {
  const char* what;
  std::uint32_t runningTotal;
  Bytes stored;
  Bytes code;
};

TEST(X86Filter, RestoresTheWorkedExamples) {
  // The call at offset 0 stores 0x105, and subtracting its end (0 + 5) gives 0x100. With a total
  // of 0x1000, the stored 0x1105 loses 0x1005. The jmp at offset 1 loses 1 + 5, so 0x10 becomes
  // 0x0A.
  const X86Case cases[] = {
      {"call at offset 0 made relative", 0, B({0xE8, 0x05, 0x01, 0x00, 0x00}),
       B({0xE8, 0x00, 0x01, 0x00, 0x00})},
      {"call in a later sub-block also loses the running total", 0x1000,
       B({0xE8, 0x05, 0x11, 0x00, 0x00}), B({0xE8, 0x00, 0x01, 0x00, 0x00})},
      {"jmp after a nop", 0, B({0x90, 0xE9, 0x10, 0x00, 0x00, 0x00}),
       B({0x90, 0xE9, 0x0A, 0x00, 0x00, 0x00})},
      {"ModRM with an 8-bit displacement passes unchanged", 0, B({0x8B, 0x45, 0xFC}),
       B({0x8B, 0x45, 0xFC})},
      {"32-bit immediate reversed", 0, B({0xB8, 0x00, 0x00, 0x01, 0x00}),
       B({0xB8, 0x00, 0x01, 0x00, 0x00})},
      {"0x66 prefix: 16-bit immediate swapped", 0, B({0x66, 0xB8, 0x12, 0x34}),
       B({0x66, 0xB8, 0x34, 0x12})},
      {"0x67 prefix: 16-bit call target swapped, not relocated", 0, B({0x67, 0xE8, 0x12, 0x34}),
       B({0x67, 0xE8, 0x34, 0x12})},
      {"two-byte opcode jcc: target reversed, not relocated", 0, B({0x0F, 0x84, 1, 2, 3, 4}),
       B({0x0F, 0x84, 4, 3, 2, 1})},
      {"SIB with no base: 32-bit displacement reversed", 0, B({0x8B, 0x04, 0x25, 1, 2, 3, 4}),
       B({0x8B, 0x04, 0x25, 4, 3, 2, 1})},
      {"test r/m8, imm8 through ModRM reg field 0", 0, B({0xF6, 0xC0, 0x7F}),
       B({0xF6, 0xC0, 0x7F})},
      {"test r/m32, imm32", 0, B({0xF7, 0xC0, 1, 2, 3, 4}), B({0xF7, 0xC0, 4, 3, 2, 1})},
      {"far call: six bytes copied", 0, B({0x9A, 1, 2, 3, 4, 5, 6}), B({0x9A, 1, 2, 3, 4, 5, 6})},
      {"enter: two bytes then one", 0, B({0xC8, 1, 2, 3}), B({0xC8, 1, 2, 3})},
  };
  // WithTail restores the six dropped bytes, so each output must equal the case's code exactly.
  for (const auto& c : cases)
    EXPECT_EQ(Restore(WithTail(c.stored), c.runningTotal), c.code) << c.what;
}

TEST(X86Filter, YieldsSixBytesLessAndRefusesShorterData) {
  // 100 stored bytes yield 94 and 6 yield none. Five bytes are fewer than the filter drops, so
  // they are refused.
  EXPECT_EQ(Restore(Bytes(100, 0x90), 0).size(), 94u);
  EXPECT_EQ(Restore(Bytes(6, 0x90), 0).size(), 0u);
  EXPECT_THROW(Restore(Bytes(5, 0x90), 0), FatalError);
}

TEST(X86Filter, LastInstructionMayRunPastTheEnd) {
  // The call's field reaches beyond the data; only dropped bytes depend on it.
  const Bytes stored = B({0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xE8, 0x01});
  // Nine stored bytes keep offsets 0 to 2. The call opcode at offset 7 has only one field byte
  // after it.
  EXPECT_EQ(Restore(stored, 0), B({0x90, 0x90, 0x90}));
}

TEST(X86Transform, RoundTripsCodeAndNoise) {
  Bytes code;
  for (int i = 0; i < 2000; ++i) {
    // The pieces are a relative call, a ModRM load, a 32-bit immediate, a 0x66-prefixed 16-bit
    // immediate, a two-byte jcc and a ret. They repeat across 2000 iterations.
    const Bytes pieces[] = {B({0xE8, 0x10, 0x20, 0, 0}),
                            B({0x8B, 0x45, 0xFC}),
                            B({0xB8, 1, 2, 3, 4}),
                            B({0x66, 0x05, 1, 2}),
                            B({0x0F, 0x85, 0xF0, 0xFF, 0xFF, 0xFF}),
                            B({0xC3})};
    const Bytes& piece = pieces[(i * 7) % 6];
    code.insert(code.end(), piece.begin(), piece.end());
  }
  for (const Bytes& data : {code, Noise(20000, 3), Bytes{}, B({0xE8})}) {
    // With 0xFFFFFFF0, the total plus a position exceeds 32 bits, so both directions must wrap the
    // same way for the round trip to hold.
    for (std::uint32_t total : {0u, 12345u, 0xFFFFFFF0u}) {
      const Bytes stored = ForwardX86Transform(data, total);
      // The forward transform always adds six bytes, which the filter drops again.
      EXPECT_EQ(stored.size(), data.size() + 6);
      EXPECT_EQ(Restore(stored, total), data);
    }
  }
}

TEST(X86Transform, MakesRepeatedCallsToOneTargetIdentical) {
  // Two calls to the same function from different places differ in the code and agree in the
  // stored form: that is what the transform is for.
  const Bytes code = B({0xE8, 0xFB, 0x0F, 0, 0, 0xE8, 0xF6, 0x0F, 0, 0});
  const Bytes stored = ForwardX86Transform(code, 0);
  // Bytes 1 to 4 and 6 to 9 are the two calls' stored target fields.
  EXPECT_EQ(Bytes(stored.begin() + 1, stored.begin() + 5),
            Bytes(stored.begin() + 6, stored.begin() + 10));
}

}  // namespace
}  // namespace vd::test
