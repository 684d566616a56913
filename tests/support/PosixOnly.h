// Cases that need what only a POSIX system has (FIFOs, device nodes, symbolic links a user may
// make, mounts, signals, shell lines) say so and are counted as skipped on Windows.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#define VD_POSIX_ONLY(reason) GTEST_SKIP() << "POSIX only: " << (reason)
#else
#define VD_POSIX_ONLY(reason) static_cast<void>(0)
#endif
