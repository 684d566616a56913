// A pull reader over one XML part of a workbook: the caller walks the nodes and asks for names
// (namespace and local name, since prefixes are the writer's choice), attributes and text. No
// DTD is loaded, no entity expanded and nothing fetched from the network.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vd::dialumdb {

class XmlPull {
 public:
  enum class Node { Start, End, Text, Other };

  explicit XmlPull(std::string_view xml);
  ~XmlPull();
  XmlPull(const XmlPull&) = delete;
  XmlPull& operator=(const XmlPull&) = delete;

  // False at the end of the part or when it is not well-formed (then failed() is true).
  bool Next();
  bool failed() const noexcept { return failed_; }
  // " (line N)" where the parser found the part not well-formed, for the message; the parser's
  // own words never reach the user.
  std::string FaultPlace() const;
  // Called by the parser's error callback.
  static void NoteFault(void* self, int line);

  Node node() const;
  bool Is(std::string_view ns, std::string_view local) const;  // a start or end of that element
  bool IsEmptyElement() const;
  int depth() const;
  std::optional<std::string> Attribute(std::string_view ns, std::string_view local) const;
  std::string Text() const;

 private:
  void* reader_;  // xmlTextReader
  bool failed_ = false;
  int faultLine_ = 0;
};

// A count, index or row number as both workbook formats write one in an attribute: plain decimal
// digits, at most nine; `fallback` for anything else (absent, empty, signed, longer).
std::size_t WholeNumberOr(const std::optional<std::string>& text, std::size_t fallback);

}  // namespace vd::dialumdb
