#include "platform/RunningCopy.h"

namespace vd {

// No system mark here: the window's lock file in the user's runtime folder does the job.
SystemInstanceMark::SystemInstanceMark(std::string_view) {}

SystemInstanceMark::~SystemInstanceMark() = default;

std::string MachineWideChannelName(std::string_view, std::string_view) {
  return {};
}

void LetRunningCopyComeForward() {}

void TakeForeground(void*) {}

}  // namespace vd
