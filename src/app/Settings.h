// The two remembered choices: the window's look and the Russian keyboard option. They live in the
// current user's settings under "Software\VarnelDialum" and are read once, at start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vd::app {

inline constexpr std::uint32_t kPlainLook = 5;
inline constexpr std::uint32_t kLookCount = 5;

struct Settings {
  std::uint32_t SkinNum = 1;    // 1 to 4 the skinned looks, 5 the plain look
  std::uint32_t RussianKb = 1;  // 0 off, 1 on
  // 0: Е and Ё are one letter to the look-ups; 1: every letter only matches itself. Kept under
  // its own name, apart from the pair above, and missing in settings older than the option.
  std::uint32_t ExactYo = 0;
};

inline constexpr std::string_view kExactYoValue = "ExactYo";

// Where the values are kept. The window only ever needs a 32-bit read and a 32-bit write.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // nullopt when the key or the value is missing or the value does not fit in 32 bits.
  virtual std::optional<std::uint32_t> ReadDword(std::string_view name) = 0;
  // Creates the key when needed; false when nothing could be written (callers stay silent).
  virtual bool WriteDword(std::string_view name, std::uint32_t value) = 0;
};

// Both values or neither: one missing value sends both back to their defaults, so a half-written
// key never mixes a stored look with a guessed keyboard choice. Out-of-range values become 1.
Settings LoadSettings(SettingsStore& store);

// Writes "SkinNum" then "RussianKb"; failures are ignored. "ExactYo" is written when it changes.
void SaveSettings(SettingsStore& store, const Settings& settings);

}  // namespace vd::app
