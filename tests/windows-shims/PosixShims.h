// Test programs built for Windows: the few POSIX calls their scratch folders use, made from the
// C runtime's own. Force-included into every test source of the Windows build.
#pragma once

#ifdef __cplusplus
#include <cstdio>
#include <cstring>
#include <ctime>
#else
#include <stdio.h>
#include <string.h>
#include <time.h>
#endif
#include <direct.h>
#include <process.h>

// Replaces the trailing XXXXXX with a name not used before and makes that directory; fails rather
// than reuse one that exists.
static inline char* mkdtemp(char* pattern) {
  static unsigned counter = 0;
  const size_t length = strlen(pattern);
  if (length < 6 || strcmp(pattern + length - 6, "XXXXXX") != 0) return NULL;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const unsigned mix =
        (unsigned)_getpid() * 2654435761u ^ (unsigned)clock() * 40503u ^ (++counter * 97u);
    char suffix[16];
    snprintf(suffix, sizeof suffix, "%06x", mix & 0xFFFFFFu);
    memcpy(pattern + length - 6, suffix, 6);
    if (_mkdir(pattern) == 0) return pattern;
  }
  return NULL;
}

#ifdef __cplusplus
#include <sys/stat.h>

#include <cerrno>

// No FIFOs, device nodes or links seen apart from their files: the calls fail as on a system
// without them. The cases that need them skip themselves before they get here (VD_POSIX_ONLY).
template <class Char>
inline int mkfifo(const Char*, int) {
  errno = ENOSYS;
  return -1;
}
template <class Char>
inline int mknod(const Char*, int, unsigned) {
  errno = ENOSYS;
  return -1;
}
inline int lstat(const char* path, struct stat* status) {
  return stat(path, status);
}
inline int lstat(const wchar_t* path, struct stat* status) {
  struct _stat64i32 wide {};
  const int result = _wstat64i32(path, &wide);
  status->st_mode = wide.st_mode;
  status->st_size = wide.st_size;
  status->st_mtime = wide.st_mtime;
  return result;
}
#ifndef S_ISLNK
#define S_ISLNK(mode) 0
#endif
#ifndef S_IFCHR
#define S_IFCHR _S_IFCHR
#endif
#endif
