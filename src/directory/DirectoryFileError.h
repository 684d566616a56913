// A database file that the loaders refuse: a count beyond what the tables hold, an id outside its
// table, a text or section that runs past the end of the file, a run table that does not add up.
// The loading sequence shows it to the user as its unpacking error; tools print what() as it is.
#pragma once

#include <stdexcept>
#include <string>

namespace vd {

class DirectoryFileError : public std::runtime_error {
 public:
  DirectoryFileError(const std::string& fileName, const std::string& problem)
      : std::runtime_error(fileName + ": " + problem), fileName_(fileName), problem_(problem) {}

  // The file's name as the directory knows it, e.g. "flat.vdb".
  const std::string& fileName() const noexcept { return fileName_; }
  // What is wrong, in English, with the offset where it was found.
  const std::string& problem() const noexcept { return problem_; }

 private:
  std::string fileName_;
  std::string problem_;
};

}  // namespace vd
