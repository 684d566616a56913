// A program that asked for its temporaries to go when a signal ends it: the folder the database is
// unpacked into goes with everything in it, and a set of renames is never cut in two.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <functional>

#include "payload/PrivateTempDirectory.h"
#include "platform/InterruptCleanup.h"
#include "support/Bytes.h"
#include "support/Files.h"
#include "support/PosixOnly.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32

// Runs `body` in a child process and returns its wait status; the test framework does not run on
// in the child.
int InChild(const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  return status;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(InterruptCleanup, AKilledLoaderLeavesNoUnpackedDirectory) {
  const test::ScratchDirectory parent;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal));
    const int status = InChild([&] {
      RemoveTemporariesOnInterrupt();
      // As the loader leaves it halfway: the archive, and a folder of extracted files.
      const PrivateTempDirectory unpacked(parent.path(), "vdm");
      test::WriteText(unpacked.path() / "vdm.tmp", "archive");
      fs::create_directory(unpacked.path() / "files");
      for (const char* name : {"org.vdb", "flat.vdb", ".vd-0123456789abcdef.partial"}) {
        test::WriteText(unpacked.path() / "files" / name, "bytes");
      }
      ::raise(signal);
      ::_exit(3);  // not reached when the signal ends the program
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(Names(parent.path()), std::vector<std::string>{});
  }
}

// An entry the removal cannot take (here, one deeper than it goes) ends the removal instead of
// keeping it reading the folder for ever with the signals blocked; what was within reach goes,
// and the program ends as the signal says. The alarm only turns such a loop into a failure here
// instead of a test that never ends.
TEST(InterruptCleanup, AnEntryThatCannotGoEndsTheRemoval) {
  const test::ScratchDirectory parent;
  const int status = InChild([&] {
    RemoveTemporariesOnInterrupt();
    const PrivateTempDirectory unpacked(parent.path(), "vdm");
    test::WriteText(unpacked.path() / "vdm.tmp", "archive");
    fs::path deep = unpacked.path();
    for (int level = 0; level < 8; ++level) deep /= "d";
    fs::create_directories(deep);
    test::WriteText(deep / "org.vdb", "bytes");
    ::alarm(60);
    ::raise(SIGTERM);
    ::_exit(3);
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  const std::vector<std::string> left = Names(parent.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(Names(parent.path() / left[0]), std::vector<std::string>{"d"});
}

// A signal that was ignored when the program started stays ignored, and one that arrives while a
// set is being renamed lands only after the set is whole.
TEST(InterruptCleanup, IgnoredSignalsStayIgnoredAndDeferredOnesLandAfterwards) {
  const test::ScratchDirectory scratch;
  const int ignored = InChild([] {
    ::signal(SIGHUP, SIG_IGN);
    RemoveTemporariesOnInterrupt();
    ::raise(SIGHUP);
  });
  EXPECT_TRUE(WIFEXITED(ignored) && WEXITSTATUS(ignored) == 0) << ignored;

  const int deferred = InChild([&] {
    RemoveTemporariesOnInterrupt();
    {
      const InterruptsDeferred held;
      ::raise(SIGTERM);
      test::WriteText(scratch / "second-of-the-set", "renamed");
    }
    ::_exit(3);
  });
  EXPECT_TRUE(WIFSIGNALED(deferred) && WTERMSIG(deferred) == SIGTERM) << deferred;
  EXPECT_TRUE(fs::exists(scratch / "second-of-the-set"));
}

#endif

}  // namespace
}  // namespace vd
