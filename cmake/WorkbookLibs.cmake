# The zip reader and XML parser with which dialum-db reads .xlsx and .ods workbooks, as one target,
# vd_workbook_libs (global: the tests and the fuzz targets make and read workbooks with the same
# libraries). Sets VD_HAVE_SPREADSHEETS to 1 when it exists. A native build takes the system's
# libzip and libxml2 through pkg-config; the Windows cross build takes the static copies that
# scripts/windows-libs.sh builds (VD_WINDOWS_LIBS_PREFIX), never the build machine's.
set(VD_WINDOWS_LIBS_PREFIX "" CACHE PATH
    "zlib, libzip and libxml2 for Windows, static (scripts/windows-libs.sh prints it)")
set(VD_HAVE_SPREADSHEETS 0)

if(CMAKE_CROSSCOMPILING)
  if(VD_WINDOWS_LIBS_PREFIX)
    set(libs ${VD_WINDOWS_LIBS_PREFIX})
    foreach(file lib/libzip.a lib/libxml2.a lib/libz.a include/zip.h include/libxml2/libxml/xmlreader.h)
      if(NOT EXISTS ${libs}/${file})
        message(FATAL_ERROR "VD_WINDOWS_LIBS_PREFIX=${libs} has no ${file} "
                            "(scripts/windows-libs.sh makes it)")
      endif()
    endforeach()
    add_library(vd_workbook_libs INTERFACE)
    target_include_directories(vd_workbook_libs SYSTEM INTERFACE ${libs}/include
                                                                 ${libs}/include/libxml2)
    # Without it the headers declare libxml2's functions as imported from a DLL.
    target_compile_definitions(vd_workbook_libs INTERFACE LIBXML_STATIC)
    # In this order for the linker; then what they take from the system: random numbers (libzip's
    # advapi32) and sockets (libxml2's ws2_32).
    target_link_libraries(vd_workbook_libs INTERFACE ${libs}/lib/libzip.a ${libs}/lib/libxml2.a
                                                     ${libs}/lib/libz.a advapi32 ws2_32)
    set(VD_HAVE_SPREADSHEETS 1)
  endif()
else()
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(VD_WORKBOOK_LIBS IMPORTED_TARGET GLOBAL libzip libxml-2.0)
    if(VD_WORKBOOK_LIBS_FOUND)
      add_library(vd_workbook_libs INTERFACE)
      target_link_libraries(vd_workbook_libs INTERFACE PkgConfig::VD_WORKBOOK_LIBS)
      set(VD_HAVE_SPREADSHEETS 1)
    endif()
  endif()
endif()

if(NOT VD_HAVE_SPREADSHEETS)
  message(STATUS "dialum-db: no libzip and libxml2, so it reads CSV only (no .xlsx, .ods)")
endif()
