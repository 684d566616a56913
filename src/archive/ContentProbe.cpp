#include "archive/ContentProbe.h"

#include <array>

namespace vd {

TextCodePage ProbeText(std::span<const std::uint8_t> sample) {
  if (sample.empty()) return TextCodePage::None;
  // NUL and 0x01 separate the texts of tables; other control bytes are rare in any text.
  std::size_t control = 0, separators = 0, high = 0, score1251 = 0, score866 = 0;
  for (std::uint8_t b : sample) {
    if (b <= 0x01) {
      ++separators;
    } else if (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != 0x0C) {
      ++control;
    } else if (b >= 0x80) {
      ++high;
      // Letters: 0xC0..0xFF in Windows-1251; 0x80..0xAF and 0xE0..0xEF in code page 866.
      if (b >= 0xC0) ++score1251;
      if (b <= 0xAF || (b >= 0xE0 && b <= 0xEF)) ++score866;
    }
  }
  if (control * 200 > sample.size() || separators * 5 > sample.size()) return TextCodePage::None;
  if (high * 20 < sample.size()) return TextCodePage::Ascii;
  return score1251 >= score866 ? TextCodePage::Windows1251 : TextCodePage::Oem866;
}

std::size_t CountX86Calls(std::span<const std::uint8_t> sample) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 5 <= sample.size(); ++i) {
    if (sample[i] != 0xE8 && sample[i] != 0xE9) continue;
    const std::uint8_t hi = sample[i + 4];
    if ((hi == 0x00 || hi == 0xFF) && sample[i + 3] == hi) ++count;
  }
  return count;
}

namespace {
// How many bytes of `sample` lie within 2 of the byte `distance` places back. Taken in 16-bit
// arithmetic, where a difference of -2..2 plus 2 is 0..4 and every other one lands above 4, so
// the loop runs many bytes at a time.
std::size_t CloseToRecordBack(std::span<const std::uint8_t> sample, unsigned distance) {
  const std::uint8_t* const bytes = sample.data();
  std::size_t count = 0;
  for (std::size_t i = distance; i < sample.size(); ++i)
    count += static_cast<std::uint16_t>(bytes[i] - bytes[i - distance] + 2) <= 4 ? 1 : 0;
  return count;
}
}  // namespace

unsigned ProbeRecordSize(std::span<const std::uint8_t> sample) {
  std::array<std::size_t, kMaxProbedRecord + 1> close{};
  for (unsigned n = 1; n <= kMaxProbedRecord; ++n) close[n] = CloseToRecordBack(sample, n);
  // A record length stands out only where a fair share of bytes is close to the byte one record
  // back; in noise every distance scores alike and low. A multiple of the true length scores
  // about as well as the length itself, so it has to do clearly better to be taken.
  unsigned best = 1;
  for (unsigned n = 2; n <= kMaxProbedRecord; ++n)
    if (close[n] > close[best] + close[best] / 8 && close[n] * 8 > sample.size()) best = n;
  return best;
}

}  // namespace vd
