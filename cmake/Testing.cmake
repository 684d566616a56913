include(GoogleTest)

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
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS core TIMEOUT ${ARG_TIMEOUT})
endfunction()
