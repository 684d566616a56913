# Warning and sanitizer settings for the project's own targets. Link `vd_options` into every target
# we write; third-party code never sees -Werror.
add_library(vd_options INTERFACE)
target_compile_options(vd_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor
                            -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough>)

if(VD_SANITIZE)
  set(VD_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                         -fno-omit-frame-pointer)
  target_compile_options(vd_options INTERFACE ${VD_SANITIZER_FLAGS})
  target_link_options(vd_options INTERFACE ${VD_SANITIZER_FLAGS})
endif()

# Tests that run large inputs use smaller ones under the sanitizers, so the suite stays quick.
if(VD_SANITIZE)
  target_compile_definitions(vd_options INTERFACE VD_SANITIZED_BUILD=1)
endif()

# Test programs' own code (targets marked by vd_test_code in cmake/Testing.cmake) is compiled without
# optimisation in every tree. What the tests exercise is the libraries, built as the tree says; the
# tests' own sources only have to compile quickly, and unoptimised they can start from a
# precompiled header (cmake/Precompiled.cmake). Benchmarks are not test code.
set(VD_IS_TEST_CODE $<BOOL:$<TARGET_PROPERTY:VD_TEST_CODE>>)
target_compile_options(vd_options INTERFACE $<${VD_IS_TEST_CODE}:-O0>)

# Sanitised code runs many times slower than plain code, and unoptimised slower still. In the
# sanitizer tree the libraries that do the work of the tests on large inputs (the core layers and
# dialum-db's) are compiled with light optimisation, which the sanitizers are made for
# (vd_optimise_under_sanitizers): the compressor's and the archives' tests then take seconds rather
# than minutes. The window, the tools' argument parsing and the test programs' own code stay
# unoptimised there: their time goes to Qt, to starting up or to nothing much, and optimising
# them would cost more to compile than it saves.
if(VD_SANITIZE)
  target_compile_options(vd_options INTERFACE
    $<$<BOOL:$<TARGET_PROPERTY:VD_OPTIMISE_UNDER_SANITIZERS>>:-O1>)
endif()

function(vd_optimise_under_sanitizers target)
  set_target_properties(${target} PROPERTIES VD_OPTIMISE_UNDER_SANITIZERS ON)
endfunction()
