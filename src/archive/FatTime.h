// MS-DOS date and time fields as the directory stores them. They carry no time zone; we read and
// write them as they come, so a file's clock time survives a round trip unchanged.
#pragma once

#include <cstdint>
#include <optional>

namespace vd {

struct FatStamp {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};

// Seconds since 1970-01-01 00:00:00 for the stamp, or nullopt when the fields name no real moment
// (month 0, 31 February, 25 o'clock ...).
std::optional<std::int64_t> FatToSeconds(FatStamp stamp) noexcept;

// The stamp of a moment, rounded down to the even second. Moments outside what the fields can
// hold (before 1980, after 2107) are clamped to the first or last one.
FatStamp SecondsToFat(std::int64_t seconds) noexcept;

}  // namespace vd
