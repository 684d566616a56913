include(GoogleTest)

# vd_windows_test_shims(TARGET): in the Windows build, the tests' scratch folders and child
# processes get the few POSIX calls they use from small stand-ins instead of changing the tests.
# GCC 12 for that target also sees buffer overflows in std::reverse over a vector's last bytes (a
# test's fixture), where the size is only known at run time: the same false positive as -Wrestrict
# in the toolchain file.
function(vd_windows_test_shims target)
  if(VD_WINDOWS_CROSS)
    target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows-shims)
    target_compile_options(${target} PRIVATE
      -include ${PROJECT_SOURCE_DIR}/tests/windows-shims/PosixShims.h -Wno-stringop-overflow)
  endif()
endfunction()

# vd_add_core_test(NAME SOURCES... [LIBS lib...] [TIMEOUT seconds])
# A GoogleTest executable of the core layers. Labelled "core", so that the sanitizer build runs it.
function(vd_add_core_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vd_test_support GTest::gtest
                                        GTest::gtest_main GTest::gmock vd_options)
  target_compile_definitions(${name} PRIVATE
    VD_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VD_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(VD_WINDOWS_CROSS)
    vd_windows_test_shims(${name})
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
