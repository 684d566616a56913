/*
 * Rebuilds the program's arguments as UTF-8 from the wide command line, using argv as given when
 * that line cannot be split, and keeps a null-ended array of pointers into them.
 */
#include "platform/CommandLine.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace vd {
namespace {

std::string ToUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // A size of one is the terminating zero alone, so empty text gives an empty string.
  if (size <= 1) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  result.pop_back();  // the terminating zero
  return result;
}

}  // namespace

Utf8CommandLine::Utf8CommandLine(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    arguments_.assign(argv, argv + argc);
  } else {
    for (int i = 0; i < count; ++i) arguments_.push_back(ToUtf8(wide[i]));
    LocalFree(wide);
  }
  for (std::string& argument : arguments_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
}

}  // namespace vd
