include(GoogleTest)

# vd_test_code(TARGET): TARGET is a test program or a test helper library, whose own sources are
# compiled without optimisation in every tree (cmake/ProjectOptions.cmake).
function(vd_test_code target)
  set_target_properties(${target} PROPERTIES VD_TEST_CODE ON)
endfunction()

# vd_windows_test_shims(TARGET): in the Windows build, the tests' scratch folders and child
# processes get the few POSIX calls they use from small stand-ins instead of changing the tests.
# They are force-included, or for a target with a precompiled header the header's first part.
# GCC 12 for that target also sees buffer overflows in std::reverse over a vector's last bytes (a
# test's fixture), where the size is only known at run time: the same false positive as -Wrestrict
# in the toolchain file.
function(vd_windows_test_shims target)
  if(VD_WINDOWS_CROSS)
    target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows-shims)
    set(own_header $<BOOL:$<TARGET_PROPERTY:PRECOMPILE_HEADERS>>)
    set(reused_header $<BOOL:$<TARGET_PROPERTY:PRECOMPILE_HEADERS_REUSE_FROM>>)
    set(force $<NOT:$<OR:${own_header},${reused_header}>>)
    target_compile_options(${target} PRIVATE $<${force}:-include>
      $<${force}:${PROJECT_SOURCE_DIR}/tests/windows-shims/PosixShims.h> -Wno-stringop-overflow)
  endif()
endfunction()

# vd_test_locations(TARGET NAME VALUE [NAME VALUE...]): paths that a test program finds with
# vd::test::Location("NAME") (tests/support/Locations.h), empty for a name it was not given. They go
# into a source file of the program's own, not onto its compile line: every other object then
# compiles the same whichever folder the checkout is in, and the compiler cache serves a fresh
# clone elsewhere. Values may hold generator expressions such as $<TARGET_FILE:ctxf>.
function(vd_test_locations target)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "vd_test_locations(${target}): NAME VALUE pairs expected")
  endif()
  while(pairs)
    list(POP_FRONT pairs name value)
    set_property(TARGET ${target} APPEND PROPERTY VD_TEST_LOCATIONS "{\"${name}\", R\"(${value})\"},")
  endwhile()
  get_property(generated TARGET ${target} PROPERTY VD_TEST_LOCATIONS_SOURCE)
  if(generated)
    return()
  endif()
  get_property(binary_dir TARGET ${target} PROPERTY BINARY_DIR)
  set(source ${binary_dir}/${target}-locations.cpp)
  set_property(TARGET ${target} PROPERTY VD_TEST_LOCATIONS_SOURCE ${source})
  file(GENERATE OUTPUT ${source} CONTENT "// Written by the build: where this test program finds what it needs.
#include \"support/Locations.h\"

namespace vd::test {

std::string Location(std::string_view name) {
  struct Entry {
    std::string_view name;
    std::string_view value;
  };
  static constexpr Entry kEntries[] = {
    $<GENEX_EVAL:$<JOIN:$<TARGET_PROPERTY:${target},VD_TEST_LOCATIONS>,\n    >>
  };
  for (const Entry& entry : kEntries) {
    if (entry.name == name) return std::string(entry.value);
  }
  return {};
}

}  // namespace vd::test
")
  target_sources(${target} PRIVATE ${source})
  # A table of a few strings: a precompiled header would cost more to load than it saves.
  set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# vd_test_in_own_mount_namespace(TARGET): the test program (its discovery and every case) runs in a
# mount namespace of its own when run as root, so the small file systems its tests mount
# (support/ScratchMount.h) never reach the machine's namespace, not even when a test stops midway.
# Called before the program's tests are added: GoogleTest's discovery reads it then.
function(vd_test_in_own_mount_namespace target)
  if(NOT VD_WINDOWS_CROSS)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
                 sh ${PROJECT_SOURCE_DIR}/scripts/own-mount-namespace.sh)
  endif()
endfunction()

# vd_add_core_test(NAME SOURCES... [LIBS lib...] [TIMEOUT seconds] [MOUNTS])
# A GoogleTest executable of the core layers. Labelled "core", so that the sanitizer build runs it.
# MOUNTS: some of its tests mount small file systems (vd_test_in_own_mount_namespace).
function(vd_add_core_test name)
  cmake_parse_arguments(ARG "MOUNTS" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  vd_test_code(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vd_test_support GTest::gtest
                                        GTest::gtest_main GTest::gmock vd_options)
  vd_test_locations(${name} SOURCE_DIR "${PROJECT_SOURCE_DIR}" BINARY_DIR "${PROJECT_BINARY_DIR}")
  vd_windows_test_shims(${name})
  if(NOT TARGET vd_core_test_pch)
    set(kinds STANDARD GTEST)
    if(VD_WINDOWS_CROSS)
      list(PREPEND kinds WINDOWS_SHIMS)
    endif()
    vd_precompile_donor(vd_core_test_pch KINDS ${kinds}
                        LIBS vd_test_support GTest::gtest GTest::gmock vd_options)
    if(TARGET vd_core_test_pch)
      vd_windows_test_shims(vd_core_test_pch)
    endif()
  endif()
  vd_precompile_reuse(${name} vd_core_test_pch)
  if(ARG_MOUNTS)
    vd_test_in_own_mount_namespace(${name})
  endif()
  if(VD_WINDOWS_CROSS)
    # Under Wine every start of a program costs a good fraction of a second, so each test program
    # runs once, whole; GoogleTest's own summary names every skipped case and its reason.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=0)
    set_tests_properties(${name} PROPERTIES LABELS "core;windows" TIMEOUT ${ARG_TIMEOUT})
  else()
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS core TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()
