// Where the user's settings live. On Windows the registry key is part of what the program has
// always used (an existing installation's settings stay valid); elsewhere the settings file is
// named after the application.
#pragma once

#include <string_view>

namespace vd {

struct SettingsPlace {
  // True: `name` is the full key of the system's own settings store. False: `name` is the
  // application's name in the user's settings folder.
  bool fullKey = false;
  std::string_view name;
  // True: the store records what type each value is (the registry), so a value of another type
  // under a name is not one the program wrote. False: every value is kept as text (a file).
  bool typedValues = false;
};

SettingsPlace UserSettingsPlace();

}  // namespace vd
