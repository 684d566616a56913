// How stored names become paths below the destination and texts on the console. Stored names are
// Windows-1251 with backslashes between directories.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// The console the progress lines are meant for: a UTF-8 terminal, or a code-page-866 text console
// (where the Cyrillic letters of Windows-1251 sit 0x40 and 0x10 lower).
enum class ConsoleEncoding { Utf8, Cp866 };

// The 50-character form of a name for the progress line: padded with blanks, or "..." and the
// last 47 characters, then put into the console's encoding.
std::string DisplayName(std::string_view name, ConsoleEncoding console = ConsoleEncoding::Utf8);

// The directories and file name (Windows-1251) that a stored name becomes below the destination,
// all of them, or only the part after the last separator when paths are dropped. Empty and "."
// components are left out. nullopt when the name would leave the destination: an absolute name,
// a drive letter, a ".." component, or (Windows rules) a component that Windows would read as
// something else. Both backslash and slash separate, since either would on the disk.
// Which file system's names the components must be safe for. Windows strips trailing blanks and
// dots (".. " is ".."), reads ':' as a stream or a drive, and opens a device for CON, NUL, COM1…
// whatever folder they are in; elsewhere these are ordinary names.
enum class NameRules { Posix, Windows };
#ifdef _WIN32
inline constexpr NameRules kHostNameRules = NameRules::Windows;
#else
inline constexpr NameRules kHostNameRules = NameRules::Posix;
#endif

std::optional<std::vector<std::string>> EntryPathComponents(std::string_view name, bool keepPaths,
                                                            NameRules rules = kHostNameRules);

}  // namespace vd
