#include "InterruptCleanup.h"

#ifdef _WIN32
namespace vd::ctxf {
// Nothing to register: Windows removes a pending file itself when its handle closes uncommitted,
// which also happens when Ctrl+C ends the program.
RemoveOnInterrupt::RemoveOnInterrupt(const std::filesystem::path&) {}
RemoveOnInterrupt::~RemoveOnInterrupt() = default;
}  // namespace vd::ctxf
#else
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace vd::ctxf {
namespace {

// A signal handler can reach nothing but globals; this one is the process's only such state and
// is touched by nothing but the guard below and the handler.
std::array<char, PATH_MAX> g_pendingPath{};
constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kSignals.size()> g_previous{};

extern "C" void RemoveAndResignal(int signal) {
  if (g_pendingPath[0] != '\0') ::unlink(g_pendingPath.data());
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::filesystem::path& path) {
  const std::string absolute = std::filesystem::absolute(path).string();
  if (absolute.size() >= g_pendingPath.size()) return;
  std::memcpy(g_pendingPath.data(), absolute.c_str(), absolute.size() + 1);
  struct sigaction action {};
  action.sa_handler = RemoveAndResignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    ::sigaction(kSignals[i], &action, &g_previous[i]);
  }
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    ::sigaction(kSignals[i], &g_previous[i], nullptr);
  }
  g_pendingPath[0] = '\0';
}

}  // namespace vd::ctxf
#endif
