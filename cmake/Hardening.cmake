# Hardening of the binaries we ship, the way the distribution builds its own packages: fortified
# string and memory calls, stack protector, stack clash protection, control-flow protection, and
# relocations resolved at start and then made read-only. The flags come from dpkg-buildflags where
# it exists, so a package built here matches one built by the distribution; what this release of
# dpkg does not yet hand out is added on top. Debug, sanitizer and fuzz builds go without: the
# fortified calls need optimisation, and the sanitizers check the same things more closely. The
# test programs' own code is never optimised (cmake/ProjectOptions.cmake), so it is not fortified.
include(CheckCXXCompilerFlag)

option(VD_HARDEN "Harden the binaries of optimised builds" ON)

function(vd_dpkg_buildflags variable out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${VD_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    set(flags "")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

# The hardening flags among all that dpkg-buildflags hands out (optimisation, debug information
# and warnings stay the build type's business).
function(vd_hardening_flags_of all out)
  set(kept "")
  foreach(flag IN LISTS ${all})
    if(flag MATCHES "^-fstack-protector|^-fstack-clash-protection$|^-fcf-protection|^-Wl,-z,")
      list(APPEND kept ${flag})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

if(VD_HARDEN AND NOT VD_SANITIZE AND NOT VD_BUILD_FUZZ)
  find_program(VD_DPKG_BUILDFLAGS dpkg-buildflags)
  set(compile_flags "")
  set(link_flags "")
  if(VD_DPKG_BUILDFLAGS)
    vd_dpkg_buildflags(CXXFLAGS cxxflags)
    vd_dpkg_buildflags(LDFLAGS ldflags)
    vd_hardening_flags_of(cxxflags compile_flags)
    vd_hardening_flags_of(ldflags link_flags)
  endif()
  foreach(flag IN ITEMS -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(REGEX REPLACE "-strong$|-full$" "" stem ${flag})
    if(NOT compile_flags MATCHES "${stem}")
      string(MAKE_C_IDENTIFIER "VD_HAS${flag}" supported)
      check_cxx_compiler_flag(${flag} ${supported})
      if(${supported})
        list(APPEND compile_flags ${flag})
      endif()
    endif()
  endforeach()
  foreach(flag IN ITEMS -Wl,-z,relro -Wl,-z,now)
    if(NOT flag IN_LIST link_flags)
      list(APPEND link_flags ${flag})
    endif()
  endforeach()
  # Level 3 also checks sizes known only at run time; gcc 12 and clang 9 understand it.
  set(fortify 2)
  if((CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
     OR (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 9))
    set(fortify 3)
  endif()
  set(optimised $<AND:$<NOT:$<CONFIG:Debug>>,$<NOT:${VD_IS_TEST_CODE}>>)
  target_compile_options(vd_options INTERFACE
    $<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=${fortify}> ${compile_flags})
  target_link_options(vd_options INTERFACE ${link_flags})
  message(STATUS "Hardening: _FORTIFY_SOURCE=${fortify} (optimised builds) ${compile_flags} ${link_flags}")
endif()

# The sanitizer build also checks every index and iterator the standard library is given.
if(VD_SANITIZE)
  target_compile_definitions(vd_options INTERFACE _GLIBCXX_ASSERTIONS)
endif()
