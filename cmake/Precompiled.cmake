# Precompiled headers for the libraries every source includes: the standard library, GoogleTest
# and Qt are parsed once per target (or once per tree for the one-file test programs) instead of
# once per source. Only GCC's form is used: it is the compiler of the native, sanitizer and
# Windows trees, and the compiler cache knows how to hash it (see the launcher below).
#
# A precompiled header that cannot be used (other flags than it was made with) is an error, not a
# silent slow path: CMake adds -Winvalid-pch, and warnings are errors.
#
# GCC 12 does not carry the standard library's `#pragma GCC diagnostic` lines through a precompiled
# header, and with optimisation its flow warnings (-Warray-bounds, -Wstringop-overflow) then fire
# inside inlined std::string code that those lines silence: optimised code built from one fails on
# warnings no source has (at -O2; the sanitizer tree's -O1 does not run them). So the libraries and
# programs start from a precompiled header only in the sanitizer and other Debug trees, and the test
# programs, whose own code is never optimised (cmake/ProjectOptions.cmake), in every tree.
option(VD_PRECOMPILE_HEADERS "Precompile the standard, GoogleTest and Qt headers" ON)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(VD_PRECOMPILE_LIBRARIES ON)
else()
  set(VD_PRECOMPILE_LIBRARIES OFF)
endif()

if(VD_PRECOMPILE_HEADERS AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(STATUS "Precompiled headers: off for ${CMAKE_CXX_COMPILER_ID}")
  set(VD_PRECOMPILE_HEADERS OFF)
endif()

# The compiler cache hashes a precompiled header like any header. It may serve objects built with
# one only when told that the header's own time stamps and __DATE__/__TIME__ do not matter (no
# source uses them) and that the macros a precompiled header was made with are part of its hash.
if(VD_PRECOMPILE_HEADERS AND VD_CCACHE_LAUNCHER)
  set(vd_ccache_launcher env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${VD_CCACHE_LAUNCHER})
  set(CMAKE_C_COMPILER_LAUNCHER ${vd_ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${vd_ccache_launcher})
endif()

set(VD_PCH_STANDARD
    <algorithm> <array> <cstddef> <cstdint> <cstring> <filesystem> <fstream> <functional>
    <map> <memory> <optional> <span> <stdexcept> <string> <string_view> <system_error>
    <utility> <vector>)
set(VD_PCH_GTEST <gtest/gtest.h>)
# The Qt headers that more than a few sources of the window and its tests include.
set(VD_PCH_QT
    <QApplication> <QCheckBox> <QComboBox> <QDir> <QEvent> <QFile> <QFont> <QHBoxLayout>
    <QHeaderView> <QKeyEvent> <QLabel> <QMenu> <QMessageBox> <QPainter> <QScreen> <QScrollBar>
    <QString> <QStringList> <QTableView> <QTimer> <QToolButton> <QToolTip> <QVBoxLayout>
    <QWidget>)
set(VD_PCH_QT_TEST <QSignalSpy> <QTest>)
# The Windows test programs' POSIX stand-ins come first in their header: it takes the place of
# their force-include (vd_windows_test_shims), which no precompiled header could follow.
set(VD_PCH_WINDOWS_SHIMS <PosixShims.h>)

# vd_share_headers(TARGET KIND...): the libraries and programs of several sources parse the KINDs'
# headers (STANDARD, QT) once for many sources. Unoptimised trees give TARGET a precompiled header
# of them; optimised trees, which cannot (above), compile its sources eight at a time as one (a
# unity build). Two sources of one target therefore never define the same name in an anonymous
# namespace. Each source still compiles alone in the unoptimised trees, which is where a source
# that leans on an include of the one before it in its batch shows.
option(VD_UNITY_BUILD "Compile the libraries of optimised trees a few sources at a time" ON)
function(vd_share_headers target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
  list(LENGTH sources count)
  # Sharing pays off only over a few sources.
  if(count LESS 3)
    return()
  endif()
  if(VD_PRECOMPILE_HEADERS AND VD_PRECOMPILE_LIBRARIES)
    vd_precompile_kinds(${target} ${ARGN})
  elseif(VD_UNITY_BUILD AND NOT VD_PRECOMPILE_LIBRARIES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

function(vd_precompile_kinds target)
  set(headers "")
  foreach(kind IN LISTS ARGN)
    list(APPEND headers ${VD_PCH_${kind}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# vd_precompile_donor(DONOR KINDS kind... LIBS lib...): a target of one empty source whose only
# product is a precompiled header of the KINDs' headers, made with the flags that LIBS bring and as
# test code (vd_test_code). The test programs reuse it (vd_precompile_reuse), where a header of
# their own would cost as much as it saves. Nothing is made without precompiled headers.
function(vd_precompile_donor donor)
  if(NOT VD_PRECOMPILE_HEADERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;KINDS" ${ARGN})
  set(source ${PROJECT_BINARY_DIR}/precompiled/${donor}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own source.\n")
  add_library(${donor} OBJECT ${source})
  target_link_libraries(${donor} PRIVATE ${ARG_LIBS})
  vd_test_code(${donor})
  vd_precompile_kinds(${donor} ${ARG_KINDS})
  set_target_properties(${donor} PROPERTIES EXCLUDE_FROM_ALL ON AUTOMOC OFF AUTORCC OFF)
endfunction()

# vd_precompile_reuse(TARGET DONOR): TARGET starts from DONOR's precompiled header. TARGET must be
# compiled with DONOR's flags; if it strays, GCC cannot use the header and the build fails
# (-Winvalid-pch).
function(vd_precompile_reuse target donor)
  if(NOT TARGET ${donor})
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
  # The test programs include their moc output themselves, which leaves the moc's own source empty:
  # loading the header would be its whole cost.
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
