# vd_embed_database(TARGET)
#
# Makes the executable TARGET carry the default database: it may include "DefaultDatabaseSize.h"
# (vd::ArchiveSize, vd::PayloadSize), it is relinked whenever the packed database changes, and
# after every link the payload is appended as the file's last bytes. Nothing may strip or sign
# the file afterwards: the payload would no longer be its last bytes.
function(vd_embed_database target)
  if(NOT TARGET vd_default_database)
    message(FATAL_ERROR "vd_embed_database(${target}): the default database is not part of this "
                        "build (it needs the tools: VD_BUILD_TOOLS=ON)")
  endif()
  get_target_property(archive vd_default_database_files VD_ARCHIVE)
  target_link_libraries(${target} PRIVATE vd_default_database)
  add_dependencies(${target} vd_default_database_files ${VD_HOST_DIALUM_DB_TARGET})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${archive}")
  # A link that drops unreferenced sections (Qt's static build asks for it) would drop the size
  # mark, which nothing in the program reads: naming it on the command line keeps it.
  target_link_options(${target} PRIVATE "LINKER:--undefined=_ZN2vd19ArchiveSizeMarkTextE")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${VD_HOST_DIALUM_DB} embed $<TARGET_FILE:${target}> "${archive}"
    COMMENT "Appending the default database to ${target}"
    VERBATIM)
endfunction()
