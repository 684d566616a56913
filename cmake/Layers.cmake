# vd_add_layer(NAME [DEPS lib...]): the static library of one layer, made of every .cpp file of the
# current folder (not its subfolders). Headers are included as "layer/File.h" relative to src/.
function(vd_add_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} vd_options)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vd_add_test_folder(NAME [LIBS lib...] [TIMEOUT s]): one GoogleTest executable of every .cpp file
# of the current folder, labelled "core" (the sanitizer build runs it too).
function(vd_add_test_folder name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  vd_add_core_test(${name} SOURCES ${sources} LIBS ${ARG_LIBS} TIMEOUT ${ARG_TIMEOUT})
endfunction()
