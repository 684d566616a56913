// The error type of every failure that a person must be told about. Library code throws it and
// never prints or exits; the application shows it in a message box (text, caption, icon, top-most)
// and ends with status 1, a command-line tool prints its text to standard error.
#pragma once

#include <stdexcept>
#include <string>

namespace vd {

enum class MessageIcon { None, Error };

struct MessageStyle {
  std::string caption;  // UTF-8
  MessageIcon icon = MessageIcon::None;
  bool topMost = false;
};

class UserFacingError : public std::runtime_error {
 public:
  // text is UTF-8 and is exactly what the user reads.
  UserFacingError(const std::string& text, MessageStyle style)
      : std::runtime_error(text), style_(std::move(style)) {}

  const std::string& caption() const noexcept { return style_.caption; }
  MessageIcon icon() const noexcept { return style_.icon; }
  bool topMost() const noexcept { return style_.topMost; }
  const MessageStyle& style() const noexcept { return style_; }

 private:
  MessageStyle style_;
};

}  // namespace vd
