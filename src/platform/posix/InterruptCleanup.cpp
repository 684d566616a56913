#include "platform/InterruptCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/PosixFiles.h"

namespace vd {
namespace {

// A signal handler reaches nothing but globals: this list is the only state of its kind, written
// by the registrations below and read by the handler. A slot is claimed, filled, and only then
// given its descriptor, so the handler never sees half a name.
constexpr int kFree = -1;
constexpr int kFilling = -2;
constexpr std::size_t kNameCapacity = 256;
constexpr int kTreeDepth = 4;

struct Slot {
  std::atomic<int> directory{kFree};
  bool tree = false;
  char name[kNameCapacity] = {};
};

std::array<Slot, 64> g_slots;

constexpr std::array<int, 5> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Only calls that are safe in a signal handler: the folder is read with getdents64 into a buffer
// on the stack and emptied batch by batch, to a bounded depth (the unpacking folder has two
// levels). The type an entry reports is not trusted (some file systems report none): whatever
// refuses to go as a file (EISDIR) is removed as a folder. The reading starts over while a pass
// removes something and stops when one removes nothing, so an entry that cannot go (too deep, no
// right to it) ends the removal instead of looping with every handled signal blocked.
bool RemoveTreeAt(int parent, const char* name, int depth);

bool RemoveEntryAt(int parent, const char* name, int depth) {
  if (::unlinkat(parent, name, 0) == 0) return true;
  return errno == EISDIR && depth > 0 && RemoveTreeAt(parent, name, depth - 1);
}

// The number of entries of `folder` removed in one reading of it.
long RemovalPass(int folder, int depth) {
  alignas(8) char buffer[4096];
  long removed = 0;
  ::lseek(folder, 0, SEEK_SET);
  for (;;) {
    const long got = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
    if (got <= 0) return removed;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* child = entry->d_name;
      if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0) continue;
      removed += RemoveEntryAt(folder, child, depth) ? 1 : 0;
    }
  }
}

bool RemoveTreeAt(int parent, const char* name, int depth) {
  const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  while (RemovalPass(folder, depth) > 0) {
  }
  ::close(folder);
  return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

extern "C" void RemoveAndEnd(int signal) {
  const int saved = errno;
  for (Slot& slot : g_slots) {
    const int directory = slot.directory.load();
    if (directory < 0) continue;
    if (slot.tree) {
      RemoveEntryAt(directory, slot.name, kTreeDepth);
    } else {
      ::unlinkat(directory, slot.name, 0);
    }
  }
  errno = saved;
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  ::raise(signal);  // delivered as the handler returns, ending the program as the signal says
}

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void RemoveTemporariesOnInterrupt() {
  // A file-size limit (ulimit -f) would end the program by SIGXFSZ in the middle of a write, past
  // every clean-up; ignored, the write fails with EFBIG and the program reports it and cleans up.
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  action.sa_mask = HandledSignals();  // one removal at a time
  for (const int signal : kSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

RemovedOnInterrupt::RemovedOnInterrupt(const std::filesystem::path& path) {
  const std::filesystem::path absolute = std::filesystem::absolute(path);
  const std::filesystem::path parent = absolute.parent_path();
  const int directory = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return;
  slot_ = posix::ListForInterruptRemoval(directory, absolute.filename().c_str(), true);
  ::close(directory);
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
  posix::UnlistForInterruptRemoval(slot_);
}

InterruptsDeferred::InterruptsDeferred() {
  const sigset_t set = HandledSignals();
  held_ = ::pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

InterruptsDeferred::~InterruptsDeferred() {
  if (!held_) return;
  const sigset_t set = HandledSignals();
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

namespace posix {

int ListForInterruptRemoval(int directory, const char* name, bool tree) noexcept {
  const std::size_t length = std::strlen(name);
  if (length >= kNameCapacity) return -1;
  for (std::size_t i = 0; i < g_slots.size(); ++i) {
    Slot& slot = g_slots[i];
    int expected = kFree;
    if (!slot.directory.compare_exchange_strong(expected, kFilling)) continue;
    const int copy = ::fcntl(directory, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
      slot.directory.store(kFree);
      return -1;
    }
    std::memcpy(slot.name, name, length + 1);
    slot.tree = tree;
    slot.directory.store(copy);
    return static_cast<int>(i);
  }
  return -1;
}

void UnlistForInterruptRemoval(int slot) noexcept {
  if (slot < 0 || static_cast<std::size_t>(slot) >= g_slots.size()) return;
  const int directory = g_slots[static_cast<std::size_t>(slot)].directory.exchange(kFilling);
  if (directory >= 0) ::close(directory);
  g_slots[static_cast<std::size_t>(slot)].directory.store(kFree);
}

}  // namespace posix
}  // namespace vd
