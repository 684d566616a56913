# vd_layer_include_directory(TARGET SCOPE): the layer's headers, reachable as "layer/File.h" through
# a folder of the build that holds a link to this layer alone. A target sees the headers of the
# layers it links and of no others, so an include against the layering does not even compile.
function(vd_layer_include_directory target scope)
  file(RELATIVE_PATH layer ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/layer-include/${target})
  get_filename_component(parent ${root}/${layer} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(REMOVE ${root}/${layer})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# The core libraries also refuse silent narrowing and sign changes.
function(vd_core_warnings target)
  target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion)
endfunction()

# vd_add_layer(NAME [DEPS lib...]): the static library of one layer, made of every .cpp file of the
# current folder (not its subfolders).
function(vd_add_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    vd_layer_include_directory(${name} PUBLIC)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} vd_options)
    vd_core_warnings(${name})
    vd_share_headers(${name} STANDARD)
    vd_optimise_under_sanitizers(${name})
  else()
    add_library(${name} INTERFACE)
    vd_layer_include_directory(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vd_add_test_folder(NAME [LIBS lib...] [TIMEOUT s] [MOUNTS]): one GoogleTest executable of every
# .cpp file of the current folder, labelled "core" (the sanitizer build runs it too). MOUNTS as for
# vd_add_core_test.
function(vd_add_test_folder name)
  cmake_parse_arguments(ARG "MOUNTS" "TIMEOUT" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set(mounts)
  if(ARG_MOUNTS)
    set(mounts MOUNTS)
  endif()
  vd_add_core_test(${name} SOURCES ${sources} LIBS ${ARG_LIBS} TIMEOUT ${ARG_TIMEOUT} ${mounts})
endfunction()
