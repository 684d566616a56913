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
