# The edition this build makes, from data/edition.txt: VD_TOWN, VD_EDITION, VD_MAINTAINER,
# VD_HOMEPAGE (and VD_HOMEPAGE_HOST), and VD_PACKAGE_VERSION (the program's version, then the
# edition).
set(VD_EDITION_FILE ${PROJECT_SOURCE_DIR}/data/edition.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VD_EDITION_FILE})
file(STRINGS ${VD_EDITION_FILE} edition_lines ENCODING UTF-8)
foreach(line IN LISTS edition_lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^[ \t]*(town|edition|maintainer|homepage)[ \t]*=[ \t]*(.*[^ \t])[ \t]*$")
    message(FATAL_ERROR "${VD_EDITION_FILE}: cannot read the line '${line}'; lines are "
                        "town = ..., edition = ..., maintainer = ... and homepage = ...")
  endif()
  string(TOUPPER "VD_${CMAKE_MATCH_1}" key)
  if(key STREQUAL "VD_TOWN")
    set(VD_TOWN "${CMAKE_MATCH_2}")
  else()
    set(${key} "${CMAKE_MATCH_2}")
  endif()
endforeach()
foreach(key IN ITEMS VD_TOWN VD_EDITION VD_MAINTAINER VD_HOMEPAGE)
  if(NOT DEFINED ${key})
    message(FATAL_ERROR "${VD_EDITION_FILE} gives no ${key}")
  endif()
endforeach()
# The number becomes part of a Debian version; the town becomes a C++ string.
if(NOT VD_EDITION MATCHES "^[0-9][0-9A-Za-z.]*$")
  message(FATAL_ERROR "${VD_EDITION_FILE}: the edition '${VD_EDITION}' must start with a digit "
                      "and hold only digits, letters and full stops (2027.1)")
endif()
if(VD_TOWN MATCHES "[\"\\\\]")
  message(FATAL_ERROR "${VD_EDITION_FILE}: the town's name may not hold quotes or backslashes")
endif()
if(NOT VD_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "${VD_EDITION_FILE}: the maintainer is 'Name <address@host>', not "
                      "'${VD_MAINTAINER}'")
endif()
if(NOT VD_HOMEPAGE MATCHES "^https?://[^ \"\\\\<>]+/$")
  message(FATAL_ERROR "${VD_EDITION_FILE}: the homepage is a web address ending in /, not "
                      "'${VD_HOMEPAGE}'")
endif()
# The about page shows the host name and opens the whole address.
string(REGEX REPLACE "^https?://([^/]+)/.*$" "\\1" VD_HOMEPAGE_HOST "${VD_HOMEPAGE}")
set(VD_PACKAGE_VERSION "${PROJECT_VERSION}+${VD_EDITION}")
message(STATUS "Edition: ${VD_TOWN} ${VD_EDITION} (package ${VD_PACKAGE_VERSION})")
