// The options that compile and import share for reading tables and judging the result.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace vd::dialumdb {

// --encoding auto|utf-8|windows-1251 and --strict.
void AddTableReadingOptions(CLI::App& command, std::string& encoding, bool& strict);

}  // namespace vd::dialumdb
