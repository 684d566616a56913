# What a cross build for Windows (cmake/MinGW-w64.cmake) needs beyond the native one: GoogleTest
# compiled from source for the target, CLI11's headers without the build machine's include folder,
# the build machine's own dialum-db and ctxf to pack the embedded database (cmake/HostTools.cmake),
# and Wine to run what was built.
set(VD_WINDOWS_CROSS ON)
# The window needs Qt for Windows, which comes in through Qt's own toolchain file (it loads ours by
# QT_CHAINLOAD_TOOLCHAIN_FILE); scripts/qt-windows.sh finds or makes it, and make windows uses it.
if(NOT QT_CHAINLOAD_TOOLCHAIN_FILE)
  set(VD_BUILD_APP OFF CACHE BOOL "" FORCE)
endif()
set(VD_BUILD_BENCH OFF CACHE BOOL "" FORCE)  # nor Google Benchmark
set(VD_BUILD_FUZZ OFF CACHE BOOL "" FORCE)
# The hardening flags are the distribution's for its ELF binaries (RELRO, bind-now); GCC 12 for
# MinGW also fails inside itself on -fstack-clash-protection. Windows executables go without.
set(VD_HARDEN OFF CACHE BOOL "" FORCE)

set(VD_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (libgtest-dev)")
set(VD_CLI11_INCLUDE_DIR /usr/include/CLI CACHE PATH "CLI11 headers (libcli11-dev)")

if(NOT EXISTS ${VD_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${VD_GTEST_SOURCE_DIR} (libgtest-dev)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${VD_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()

# Only CLI/ may come from the build machine's /usr/include: its C library must stay out of sight.
if(NOT EXISTS ${VD_CLI11_INCLUDE_DIR}/CLI.hpp)
  message(FATAL_ERROR "CLI11 headers not found in ${VD_CLI11_INCLUDE_DIR} (libcli11-dev)")
endif()
set(cli11_root ${CMAKE_BINARY_DIR}/cli11-include)
file(MAKE_DIRECTORY ${cli11_root})
file(CREATE_LINK ${VD_CLI11_INCLUDE_DIR} ${cli11_root}/CLI SYMBOLIC)
add_library(vd_cli11 INTERFACE)
target_include_directories(vd_cli11 SYSTEM INTERFACE ${cli11_root})
add_library(CLI11::CLI11 ALIAS vd_cli11)

# Every test command that names a target runs through Wine, in a prefix of the build's own; the
# script tests get the same runner as EMULATOR.
set(VD_TEST_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
file(CONFIGURE OUTPUT ${VD_TEST_EMULATOR} CONTENT
     "#!/bin/sh\nexec bash '${PROJECT_SOURCE_DIR}/scripts/wine-run.sh' '${CMAKE_BINARY_DIR}/wine-prefix' \"$@\"\n")
file(CHMOD ${VD_TEST_EMULATOR} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VD_TEST_EMULATOR})
