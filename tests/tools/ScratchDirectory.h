// The shared scratch folder (a unique name, gone again afterwards) with the one thing these tests
// add to it: a file written with the folders above it.
#pragma once

#include <filesystem>
#include <string_view>

#include "support/Files.h"

namespace vd::dialumdb::testing {

class ScratchDirectory {
 public:
  const std::filesystem::path& path() const { return scratch_.path(); }

  void Write(const std::filesystem::path& relative, std::string_view contents) const {
    const auto file = path() / relative;
    std::filesystem::create_directories(file.parent_path());
    vd::test::WriteText(file, contents);
  }

 private:
  vd::test::ScratchDirectory scratch_{"vd-dialum-db"};
};

}  // namespace vd::dialumdb::testing
