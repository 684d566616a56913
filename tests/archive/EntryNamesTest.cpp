// Names on the console and on the disk, and the stamps of the directory.
#include <gtest/gtest.h>

#include "archive/EntryPaths.h"
#include "archive/FatTime.h"

namespace vd {
namespace {

TEST(DisplayName, PadsOrShortensToFiftyCharacters) {
  const std::string fifty(50, 'n');
  const std::string long60 = std::string(13, 'x') + std::string(47, 'y');
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"a.txt", "a.txt" + std::string(45, ' ')},
      {"", std::string(50, ' ')},
      {fifty, fifty},
      {fifty + "!", "..." + std::string(46, 'n') + "!"},
      {long60, "..." + std::string(47, 'y')},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayName(c.name, ConsoleEncoding::Cp866), c.shown);
}

TEST(DisplayName, MovesCyrillicToTheConsolesCodePage) {
  // А, п, р, я and ё-adjacent bytes of Windows-1251, then what code page 866 calls them.
  const std::string cp1251 = "\xC0\xEF\xF0\xFF\xB8z";
  const std::string shown = DisplayName(cp1251, ConsoleEncoding::Cp866);
  EXPECT_EQ(shown.substr(0, 6), "\x80\xAF\xE0\xEF\xB8z");
  // A UTF-8 terminal gets the letters themselves, still fifty characters wide.
  EXPECT_EQ(DisplayName("\xCF\xF0\xE8\xE2\xE5\xF2", ConsoleEncoding::Utf8),
            "Привет" + std::string(44, ' '));
}

TEST(EntryPathComponents, SplitsOrRefuses) {
  using Parts = std::vector<std::string>;
  const struct {
    std::string name;
    bool keepPaths;
    std::optional<Parts> parts;
  } cases[] = {
      {"a\\b\\c.txt", true, Parts{"a", "b", "c.txt"}},
      {"a\\b\\c.txt", false, Parts{"c.txt"}},
      {"a/b", true, Parts{"a", "b"}},
      {"a\\\\.\\b\\", true, Parts{"a", "b"}},
      {"plain", false, Parts{"plain"}},
      {"dir\\", false, Parts{}},
      {"..\\x", true, std::nullopt},
      {"..\\x", false, Parts{"x"}},
      {"a\\..", false, std::nullopt},
      {"\\root", true, std::nullopt},
      {"/root", true, std::nullopt},
      {"C:\\x", true, std::nullopt},
      {"C:x", true, std::nullopt},
      {"a\\C:x", true, Parts{"a", "C:x"}},
      {"..foo\\bar..", true, Parts{"..foo", "bar.."}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryPathComponents(c.name, c.keepPaths, NameRules::Posix), c.parts)
        << c.name << " " << c.keepPaths;
  }
}

// Both rule sets are checked on every build: a name Windows would read as something else passes
// the POSIX rules as the ordinary name it is there.
TEST(EntryPathComponents, WindowsRulesRefuseWhatWindowsWouldReadDifferently) {
  using Parts = std::vector<std::string>;
  const struct {
    std::string name;
    std::optional<Parts> posix;
    bool windowsRefuses;
  } cases[] = {
      {".. \\evil", Parts{".. ", "evil"}, true},  // ".. " is ".." there
      {"a\\C:x", Parts{"a", "C:x"}, true},        // a stream of a, or a drive
      {"dir.\\f", Parts{"dir.", "f"}, true},      // "dir." is "dir"
      {"f ", Parts{"f "}, true},
      {"a\\b:stream", Parts{"a", "b:stream"}, true},
      {"CON", Parts{"CON"}, true},
      {"sub\\nul.txt", Parts{"sub", "nul.txt"}, true},  // a device whatever the extension
      {"com1", Parts{"com1"}, true},
      {"LPT9.log", Parts{"LPT9.log"}, true},
      {"aux \\x", Parts{"aux ", "x"}, true},
      {"console\\com10", Parts{"console", "com10"}, false},
      {"COM0", Parts{"COM0"}, false},
      {"a.b\\.c", Parts{"a.b", ".c"}, false},
      {"what?.txt", Parts{"what?.txt"}, true},  // wildcards and control bytes cannot be there
      {"a\\*", Parts{"a", "*"}, true},
      {"q\"uote", Parts{"q\"uote"}, true},
      {"\x1B[2Jclear", Parts{"\x1B[2Jclear"}, true},
      {"\xCF\xF0\xE8\\f.txt", Parts{"\xCF\xF0\xE8", "f.txt"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryPathComponents(c.name, true, NameRules::Posix), c.posix) << c.name;
    const auto windows = EntryPathComponents(c.name, true, NameRules::Windows);
    EXPECT_EQ(!windows.has_value(), c.windowsRefuses) << c.name;
    if (windows) {
      EXPECT_EQ(windows, c.posix) << c.name;
    }
  }
}

TEST(DisplayName, EscapesControlBytesOfAName) {
  const struct {
    std::string name;
    std::string shownStart;
  } cases[] = {
      {"\x1B]0;owned\x07", "\\033]0;owned\\a"},
      {"\x1B[2J", "\\033[2J"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"del\x7F", "del\\177"},
      {"c1\x98", "c1\\302\\230"},  // the code page's one hole travels as U+0098, a C1 control
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayName(c.name).substr(0, c.shownStart.size()), c.shownStart) << c.shownStart;
    EXPECT_EQ(DisplayName(c.name, ConsoleEncoding::Cp866).find('\x1B'), std::string::npos);
  }
}

TEST(FatTime, ConvertsWithoutATimeZone) {
  const struct {
    FatStamp stamp;
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {{0x52CF, 0x528F}, 1623752430},      // 2021-06-15 10:20:30
      {{0x0021, 0x0000}, 315532800},       // 1980-01-01 00:00:00
      {{0x285D, 0x0000}, 951782400},       // 2000-02-29
      {{0xFF9F, 0xBF7D}, 4354819198},      // 2107-12-31 23:59:58
      {{0x0020, 0x0000}, std::nullopt},    // day 0
      {{0x0001, 0x0000}, std::nullopt},    // month 0
      {{0x245E, 0x0000}, std::nullopt},    // 1998-02-30
      {{0x0021, 24 << 11}, std::nullopt},  // hour 24
      {{0x0021, 60 << 5}, std::nullopt},   // minute 60
      {{0x0021, 30}, std::nullopt},        // second 60
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FatToSeconds(c.stamp), c.seconds) << std::hex << c.stamp.date << " " << c.stamp.time;
    if (c.seconds) {
      const FatStamp back = SecondsToFat(*c.seconds);
      EXPECT_EQ(back.date, c.stamp.date);
      EXPECT_EQ(back.time, c.stamp.time);
    }
  }
}

TEST(FatTime, ClampsAndRoundsMomentsItCannotHold) {
  const struct {
    std::int64_t seconds;
    std::uint16_t date;
    std::uint16_t time;
  } cases[] = {
      {0, 0x0021, 0x0000},           // 1970 becomes the first moment, 1980-01-01
      {1623752431, 0x52CF, 0x528F},  // an odd second rounds down
      {9000000000, 0xFF9F, 0xBF7D},  // beyond 2107 becomes the last moment
      {-86400, 0x0021, 0x0000},
  };
  for (const auto& c : cases) {
    const FatStamp stamp = SecondsToFat(c.seconds);
    EXPECT_EQ(stamp.date, c.date) << c.seconds;
    EXPECT_EQ(stamp.time, c.time) << c.seconds;
  }
}

}  // namespace
}  // namespace vd
