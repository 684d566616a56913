// The failures of the start-up load that the user is told about, with the program's own texts.
// The four payload checks carry the error icon; the unpacking error deliberately carries none.
// The archive reader's own failures keep their FatalError type and texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/UserFacingError.h"

namespace vd {

inline constexpr std::string_view kLoadErrorCaption = "Ошибка";

enum class PayloadFailure : std::uint8_t {
  Open,     // the executable's own file cannot be opened
  Size,     // the file is shorter than the payload
  Read,     // the payload bytes cannot be read whole
  Damaged,  // the unscrambled archive fails its checksum
};

constexpr std::string_view PayloadFailureText(PayloadFailure failure) noexcept {
  switch (failure) {
    case PayloadFailure::Open:
      return "Ошибка открытия файла базы данных.";
    case PayloadFailure::Size:
      return "Неверный размер базы данных.";
    case PayloadFailure::Read:
      return "Ошибка загрузки базы данных.";
    case PayloadFailure::Damaged:
      return "База данных повреждена.\nПопробуйте переустановить программу.";
  }
  return {};
}

class PayloadError : public UserFacingError {
 public:
  // reason: the system's, when one is known (why the file would not open or read).
  explicit PayloadError(PayloadFailure failure, std::error_code reason = {})
      : UserFacingError(std::string(PayloadFailureText(failure)),
                        MessageStyle{std::string(kLoadErrorCaption), MessageIcon::Error, false}),
        failure_(failure),
        reason_(reason) {}

  PayloadFailure failure() const noexcept { return failure_; }
  const std::error_code& reason() const noexcept { return reason_; }

 private:
  PayloadFailure failure_;
  std::error_code reason_;
};

inline constexpr std::string_view kUnpackErrorText = "Ошибка распаковки базы данных.";

// Anything between a verified payload and standing tables that is not the archive reader's own
// fatal error: the temporary files, a missing or unreadable database file, a damaged entry, a
// database file the tables refuse.
// detail says which step failed, for logs and tests; the user is shown only the text.
class UnpackError : public UserFacingError {
 public:
  explicit UnpackError(std::string detail)
      : UserFacingError(std::string(kUnpackErrorText),
                        MessageStyle{std::string(kLoadErrorCaption), MessageIcon::None, false}),
        detail_(std::move(detail)) {}

  const std::string& detail() const noexcept { return detail_; }

 private:
  std::string detail_;
};

}  // namespace vd
