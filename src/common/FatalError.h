// The archive reader's and the decoder's fatal conditions. Each carries one of the twelve numbered
// messages; the caller shows it (caption "Fatal error!", error icon, top-most) or prints it, and
// ends with status 1. The reader itself never exits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/UserFacingError.h"

namespace vd {

enum class FatalCode : std::uint8_t {
  IoError = 0,
  MemoryAllocation = 1,
  UnexpectedEof = 2,
  CannotOpenArchive = 3,
  IncorrectRequest = 4,
  ArchiveTooBig = 5,
  NothingToDo = 6,
  UnableToAppendSfx = 7,
  SfxTooBig = 8,
  NotAnArchive = 9,
  OtherVersion = 10,
  HeaderDamage = 11,
};

// Indexed by FatalCode. Codes 4, 5, 7 and 8 are never raised by the reader; they keep their places
// so that the others keep their numbers.
inline constexpr std::array<std::string_view, 12> FatalMessages = {
    "I/O error",
    "Memory allocation error!",
    "Unexpected end of file!",
    "Cannot open archive!",
    "Incorrect request!",
    "Archive too big (max. 2 Gb)!",
    "Nothing to do!",
    "Unable to append SFX code!",
    "SFX code too big!",
    "Not a CTXf archive!",
    "Archive created with other CTXf version!",
    "Header damage encountered!",
};

inline constexpr std::string_view kFatalCaption = "Fatal error!";

// Where a fatal condition was found, for logs and `ctxf -v`. The user never sees it: the text of
// the error stays the numbered message alone.
struct FatalOrigin {
  static constexpr std::uint64_t kNoOffset = ~std::uint64_t{0};
  std::string_view check;            // the check that failed, in the reader's own words
  std::uint64_t offset = kNoOffset;  // the file offset it looked at, where one is known
};

class FatalError : public UserFacingError {
 public:
  // deleteArchive: the failure asks for the archive being read to be removed (only ever honoured
  // for the loading sequence's own temporary archive, never for a file a user named).
  // reason, when given, follows the message: the file and the system's reason ("I/O error:
  // out/a.txt: No space left on device").
  explicit FatalError(FatalCode code, bool deleteArchive = false, std::string_view reason = {},
                      FatalOrigin origin = {}, const char* file = __builtin_FILE(),
                      unsigned line = __builtin_LINE())
      : UserFacingError(std::string(FatalMessages[static_cast<std::size_t>(code)]) +
                            (reason.empty() ? "" : ": " + std::string(reason)),
                        MessageStyle{std::string(kFatalCaption), MessageIcon::Error, true}),
        code_(code),
        deleteArchive_(deleteArchive),
        detail_(Describe(origin, file, line)) {}

  FatalCode code() const noexcept { return code_; }
  bool deleteArchive() const noexcept { return deleteArchive_; }
  // "entry marker at offset 57 (ArchiveReader.cpp:187)": the failed check, the offset when known,
  // and the line that raised it.
  const std::string& detail() const noexcept { return detail_; }

  // Where the message stays bare as the format has it ("I/O error"), the file and the system's
  // reason in one line that a command-line tool prints after it. Empty when there is none.
  const std::string& explanation() const noexcept { return explanation_; }
  FatalError& explain(std::string line) {
    explanation_ = std::move(line);
    return *this;
  }

 private:
  static std::string Describe(const FatalOrigin& origin, std::string_view file, unsigned line) {
    std::string text(origin.check.empty() ? std::string_view("check") : origin.check);
    if (origin.offset != FatalOrigin::kNoOffset) {
      text += " at offset " + std::to_string(origin.offset);
    }
    text += " (";
    text += file.substr(file.find_last_of("/\\") + 1);
    text += ':' + std::to_string(line) + ')';
    return text;
  }

  FatalCode code_;
  bool deleteArchive_;
  std::string detail_;
  std::string explanation_;
};

// The two exits under their own names, as thrown errors. The file and line default to the
// caller's, so that every check names itself in the detail.
[[noreturn]] inline void FatalExit(FatalCode code, FatalOrigin origin = {},
                                   const char* file = __builtin_FILE(),
                                   unsigned line = __builtin_LINE()) {
  throw FatalError(code, false, {}, origin, file, line);
}
[[noreturn]] inline void FatalExitDeleteArchive(FatalCode code, FatalOrigin origin = {},
                                                const char* file = __builtin_FILE(),
                                                unsigned line = __builtin_LINE()) {
  throw FatalError(code, true, {}, origin, file, line);
}
[[noreturn]] inline void FatalIoError(std::string_view reason, const char* file = __builtin_FILE(),
                                      unsigned line = __builtin_LINE()) {
  throw FatalError(FatalCode::IoError, false, reason, {}, file, line);
}

}  // namespace vd
