# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, so that the C++
# library's threads and locks are complete). Everything is linked statically: the executables must
# start on a Windows that has none of the compiler's libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VD_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${VD_MINGW_PREFIX}-gcc-posix ${VD_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VD_MINGW_PREFIX}-g++-posix ${VD_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VD_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VD_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Windows 7 is the oldest the Win32 calls we make exist on.
# GCC 12 warns -Wrestrict inside its own std::string copy when it inlines it at -O3 for this target
# (a known false positive of that release); the warning stays on everywhere else.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601 -DUNICODE -D_UNICODE -Wno-restrict")
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601 -DUNICODE -D_UNICODE")

# Programs the build runs on the build machine (dialum-db compiles and embeds the database) come
# from a native build; see VD_HOST_TOOLS in the top-level CMakeLists.txt.
set(CMAKE_CROSSCOMPILING_EMULATOR "")
