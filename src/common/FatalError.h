// The archive reader's and the decoder's fatal conditions. Each carries one of the twelve numbered
// messages; the caller shows it (caption "Fatal error!", error icon, top-most) or prints it, and
// ends with status 1. The reader itself never exits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

class FatalError : public UserFacingError {
 public:
  // deleteArchive: the failure asks for the archive being read to be removed (only ever honoured
  // for the loading sequence's own temporary archive, never for a file a user named).
  // detail, when given, follows the message: the file and the system's reason ("I/O error:
  // out/a.txt: No space left on device").
  explicit FatalError(FatalCode code, bool deleteArchive = false, std::string_view detail = {})
      : UserFacingError(std::string(FatalMessages[static_cast<std::size_t>(code)]) +
                            (detail.empty() ? "" : ": " + std::string(detail)),
                        MessageStyle{std::string(kFatalCaption), MessageIcon::Error, true}),
        code_(code),
        deleteArchive_(deleteArchive) {}

  FatalCode code() const noexcept { return code_; }
  bool deleteArchive() const noexcept { return deleteArchive_; }

 private:
  FatalCode code_;
  bool deleteArchive_;
};

// The two exits under their own names, as thrown errors.
[[noreturn]] inline void FatalExit(FatalCode code) {
  throw FatalError(code, false);
}
[[noreturn]] inline void FatalExitDeleteArchive(FatalCode code) {
  throw FatalError(code, true);
}
[[noreturn]] inline void FatalIoError(std::string_view detail) {
  throw FatalError(FatalCode::IoError, false, detail);
}

}  // namespace vd
