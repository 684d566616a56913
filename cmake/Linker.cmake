# The native trees link with lld where it is installed: it links the window's test programs in a
# quarter of the CPU time of the default linker, and the suite links some fifty programs per tree.
# The output is checked as before (hardening, stripped copies, the embedded database); a machine
# without lld links with the compiler's default linker. The Windows tree keeps MinGW's linker.
option(VD_USE_LLD "Link the native trees with lld where it is installed" ON)

if(VD_USE_LLD AND NOT CMAKE_CROSSCOMPILING)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VD_LINKER_LLD)
  if(VD_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
    message(STATUS "Linker: lld")
  else()
    message(STATUS "Linker: the compiler's default (no lld here)")
  endif()
endif()
