#include "platform/CommandLine.h"

namespace vd {

// Arguments are bytes here, and the terminal decides how to show them.
Utf8CommandLine::Utf8CommandLine(int argc, char** argv) : arguments_(argv, argv + argc) {
  for (std::string& argument : arguments_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
}

}  // namespace vd
