#include "platform/InterruptCleanup.h"

// Windows removes a pending file itself when its handle closes uncommitted, however the program
// ends, and has no signals to defer: there is nothing to list.
namespace vd {

void RemoveTemporariesOnInterrupt() {}

RemovedOnInterrupt::RemovedOnInterrupt(const std::filesystem::path&) {}
RemovedOnInterrupt::~RemovedOnInterrupt() = default;

InterruptsDeferred::InterruptsDeferred() = default;
InterruptsDeferred::~InterruptsDeferred() = default;

}  // namespace vd
