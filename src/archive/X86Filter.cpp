/*
 * Walks 32-bit x86 instructions, copying prefix, opcode, ModRM and SIB bytes unchanged and
 * rewriting only address and immediate fields; as those steering bytes never change, reader and
 * writer find the same instruction boundaries. X86Filter restores into the upper half of the work
 * buffer and copies the result back; ForwardX86Transform pads the data and transforms it into a
 * new vector.
 */
#include "archive/X86Filter.h"

#include <algorithm>

#include "archive/BlockFormat.h"
#include "archive/X86Opcodes.h"

namespace vd {

namespace {

// One pass over the instructions. Only field bytes change, and each maps to a position inside its
// own field, so the same walk serves both directions. Bytes beyond the data read as zero and
// output beyond it is dropped: the last instruction may run past the end.
class X86Walk {
 public:
  X86Walk(const std::uint8_t* in, std::uint8_t* out, std::size_t length, std::uint32_t runningTotal,
          bool restore)
      : in_(in), out_(out), length_(length), runningTotal_(runningTotal), restore_(restore) {}

  void run() {
    using namespace x86flags;
    while (pos_ < length_) {
      unsigned addressSize = 4;
      unsigned operandSize = 4;
      unsigned opcode = copy();
      std::uint8_t flags = OpcodeFlags[opcode];
      // Flags 0 mark a prefix: 0x66 and 0x67 flip the operand or address size between 4 and 2 (6 -
      // 4 = 2, 6 - 2 = 4), so a repeated prefix flips back.
      while (flags == 0) {
        if (opcode == 0x66) operandSize = 6 - operandSize;
        if (opcode == 0x67) addressSize = 6 - addressSize;
        opcode = copy();
        flags = OpcodeFlags[opcode];
      }
      if (opcode == 0x0F) {
        const std::uint8_t b = copy();
        // 0x0Fxx can never equal 0xE8 or 0xE9, so two-byte opcodes are never relocated.
        opcode = 0x0F00u + b;
        flags = OpcodeFlags0F[b];
      }
      if (flags & kModRm) flags = modRm(opcode, flags);
      if (flags & kFixedField) {
        copyBytes(2 + ((flags & kAddressField) ? addressSize : 0));
      } else if (flags & kAddressField) {
        if (flags & kByteAddressField) {
          copyBytes(1);
        } else if (addressSize == 2) {
          // A two-byte address is byte-reversed, never relocated.
          reverse(2);
        } else if (opcode == 0xE8 || opcode == 0xE9) {
          relocate();
        } else {
          reverse(4);
        }
      }
      if (flags & kImmediate) {
        if (flags & kByteImmediate) {
          copyBytes(1);
        } else {
          reverse(operandSize == 4 ? 4 : 2);
        }
      }
    }
  }

 private:
  std::uint8_t at(std::size_t i) const { return i < length_ ? in_[i] : 0; }
  void put(std::size_t i, std::uint8_t b) {
    if (i < length_) out_[i] = b;
  }
  std::uint8_t copy() {
    const std::uint8_t b = at(pos_);
    put(pos_++, b);
    return b;
  }
  void copyBytes(unsigned n) {
    for (unsigned k = 0; k < n; ++k) copy();
  }
  void reverse(unsigned n) {
    // Reversal is its own inverse, so both directions share it: 11 22 33 44 is written as 44 33 22
    // 11 and back.
    for (unsigned k = 0; k < n; ++k) put(pos_ + k, at(pos_ + n - 1 - k));
    pos_ += n;
  }

  std::uint8_t modRm(unsigned opcode, std::uint8_t flags) {
    using namespace x86flags;
    const std::uint8_t m = copy();
    const unsigned mod = m >> 6;
    const unsigned rm = m & 7;
    // ModRM: mod 0 with rm 5, or with a SIB base of 5, and mod 2 add a full address field, mod 1 a
    // one-byte one; rm 4 below mod 3 means a SIB byte follows.
    if (mod == 0 && rm == 5) flags |= kAddressField;
    if (mod == 1) flags |= kAddressField | kByteAddressField;
    if (mod == 2) flags |= kAddressField;
    if (mod < 3 && rm == 4) {
      const std::uint8_t sib = copy();
      if (mod == 0 && (sib & 7) == 5) flags |= kAddressField;
    }
    // The /0 form of F6 and F7 carries an immediate, one byte for F6.
    if ((opcode == 0xF6 || opcode == 0xF7) && (m & 0x38) == 0) {
      flags |= kImmediate;
      if (opcode == 0xF6) flags |= kByteImmediate;
    }
    return flags;
  }

  // A call or jump target: relative in the code, absolute in the archive.
  void relocate() {
    std::uint32_t a = 0;
    for (unsigned k = 0; k < 4; ++k) a |= static_cast<std::uint32_t>(at(pos_ + k)) << (8 * k);
    const std::uint32_t next = static_cast<std::uint32_t>(pos_ + 4);
    // The target stays little-endian rather than reversed and wraps modulo 2^32. With runningTotal
    // 100 and E8 at position 0, next is 5: relative 16 is stored as 16 + 5 + 100 = 121 and
    // restored as 121 - 5 - 100 = 16.
    const std::uint32_t v = restore_ ? a - next - runningTotal_ : a + next + runningTotal_;
    for (unsigned k = 0; k < 4; ++k) put(pos_ + k, static_cast<std::uint8_t>(v >> (8 * k)));
    pos_ += 4;
  }

  const std::uint8_t* in_;
  std::uint8_t* out_;
  std::size_t length_;
  std::uint32_t runningTotal_;
  bool restore_;
  std::size_t pos_ = 0;
};

}  // namespace

std::size_t X86Filter(std::span<std::uint8_t> buffer, std::size_t length,
                      std::uint32_t runningTotal) {
  // Output goes right behind the input, so the buffer must hold twice the length.
  if (length < kX86TailBytes || length > buffer.size() / 2) RefuseMalformedBlock();
  std::uint8_t* out = buffer.data() + length;
  X86Walk(buffer.data(), out, length, runningTotal, true).run();
  const std::size_t result = length - kX86TailBytes;
  std::copy(out, out + result, buffer.data());
  return result;
}

std::vector<std::uint8_t> ForwardX86Transform(std::span<const std::uint8_t> data,
                                              std::uint32_t runningTotal) {
  std::vector<std::uint8_t> padded(data.begin(), data.end());
  // The reader walks data plus padding, so the writer walks the same length and cuts a field
  // running past the end at the same place.
  padded.resize(data.size() + kX86TailBytes, 0);
  std::vector<std::uint8_t> out(padded.size());
  X86Walk(padded.data(), out.data(), padded.size(), runningTotal, false).run();
  return out;
}

}  // namespace vd
