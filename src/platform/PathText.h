// File names cross the program's edges as UTF-8 (command lines, list files, archive names once
// converted from Windows-1251) and reach the system in its own form: bytes on POSIX, UTF-16 on
// Windows. A plain std::string would be taken there in the ANSI code page and lose every letter
// that page lacks, so every such conversion goes through these two.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vd {

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// The path as messages name it: UTF-8, with what a terminal would act on shown escaped.
std::string PathForTerminal(const std::filesystem::path& path);

}  // namespace vd
