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
