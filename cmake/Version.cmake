# The version the programs print for --version, the project's, and the edition of the directory,
# in one generated header.
configure_file(${CMAKE_CURRENT_LIST_DIR}/VersionText.h.in
               ${PROJECT_BINARY_DIR}/generated-version/VersionText.h @ONLY)
add_library(vd_version INTERFACE)
target_include_directories(vd_version INTERFACE ${PROJECT_BINARY_DIR}/generated-version)
