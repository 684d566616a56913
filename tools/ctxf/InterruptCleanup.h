// A file that must not outlive an interrupted run: the archive being written under its temporary
// name. Ctrl+C, a hang-up or a kill (SIGTERM) removes it before the program ends as the signal
// says; an ordinary end leaves its fate to the code that made it.
#pragma once

#include <filesystem>

namespace vd::ctxf {

class RemoveOnInterrupt {
 public:
  explicit RemoveOnInterrupt(const std::filesystem::path& path);
  ~RemoveOnInterrupt();
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;
};

}  // namespace vd::ctxf
