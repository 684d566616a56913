#include "archive/ContentProbe.h"

#include <array>

namespace vd {

TextCodePage ProbeText(std::span<const std::uint8_t> sample) {
  if (sample.empty()) return TextCodePage::None;
  std::size_t control = 0, high = 0;
  for (std::uint8_t b : sample) {
    if (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != 0x0C) ++control;
    if (b >= 0x80) ++high;
  }
  if (control * 200 > sample.size()) return TextCodePage::None;
  if (high * 20 < sample.size()) return TextCodePage::Ascii;
  // Lower-case letters dominate text: 0xE0..0xFF in Windows-1251, 0xA0..0xAF / 0xE0..0xEF in 866.
  std::size_t lower1251 = 0, lower866 = 0;
  for (std::uint8_t b : sample) {
    if (b >= 0xE0) ++lower1251;
    if ((b >= 0xA0 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF)) ++lower866;
  }
  return lower1251 >= lower866 ? TextCodePage::Windows1251 : TextCodePage::Oem866;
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

unsigned ProbeRecordSize(std::span<const std::uint8_t> sample) {
  std::array<std::size_t, 17> close{};
  for (unsigned n = 1; n <= 16; ++n) {
    for (std::size_t i = n; i < sample.size(); ++i) {
      const int d = static_cast<int>(sample[i]) - static_cast<int>(sample[i - n]);
      if (d >= -2 && d <= 2) ++close[n];
    }
  }
  unsigned best = 1;
  for (unsigned n = 2; n <= 16; ++n)
    if (close[n] > close[best] + close[best] / 8) best = n;
  return best;
}

}  // namespace vd
