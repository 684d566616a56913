// Names and texts that come from files, made safe to print: a name may hold control bytes that a
// terminal would obey (retitle it, clear it, move the cursor) and bytes that are not UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "common/Utf8.h"  // IsValidUtf8, which the callers of these checks use beside them

namespace vd {

// Every control character (C0, DEL and the C1 range) and every byte that is not part of valid
// UTF-8 becomes a backslash escape, as `ls -b` writes them (\n, \t, \033, \302\233); a backslash
// itself stays as it is, since stored names use it between directories.
std::string EscapeForTerminal(std::string_view utf8);

}  // namespace vd
