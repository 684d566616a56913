// Temporaries that must not outlive an interrupted run. A program installs the handlers once at
// start; from then on every file being written under a temporary name, and every private folder
// the database is unpacked into, is removed when Ctrl+C, a hang-up, a kill, a quit or a closed
// pipe ends the program, which then ends as the signal says.
#pragma once

#include <filesystem>

namespace vd {

// For the program's whole life. A signal that was ignored when the program started (nohup) stays
// ignored, and one that already has a handler keeps it.
void RemoveTemporariesOnInterrupt();

// Lists the file or folder tree at `path` for removal by the handlers until the object goes. The
// folder it is in is held open, so the handler never resolves the path again.
class RemovedOnInterrupt {
 public:
  explicit RemovedOnInterrupt(const std::filesystem::path& path);
  ~RemovedOnInterrupt();
  RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
  RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

 private:
  int slot_ = -1;
};

// While it lives, those signals wait: a set of files being renamed into place is either all
// renamed or not at all when one arrives. It lands when the object goes.
class InterruptsDeferred {
 public:
  InterruptsDeferred();
  ~InterruptsDeferred();
  InterruptsDeferred(const InterruptsDeferred&) = delete;
  InterruptsDeferred& operator=(const InterruptsDeferred&) = delete;

 private:
  bool held_ = false;
};

}  // namespace vd
