// Where a test program finds the project's files and the programs it runs, as the build named them
// (vd_test_locations in cmake/Testing.cmake); empty for a name this program was not given.
#pragma once

#include <string>
#include <string_view>

namespace vd::test {

std::string Location(std::string_view name);

}  // namespace vd::test
