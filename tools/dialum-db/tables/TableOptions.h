// The options that compile and import share for reading tables and judging the result.
#pragma once

#include <string>

namespace vd::dialumdb {

// What is wrong with `name` as the value of --encoding (auto, utf-8 or windows-1251); empty when
// nothing is.
std::string EncodingNameProblem(const std::string& name);

}  // namespace vd::dialumdb
