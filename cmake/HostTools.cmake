# The dialum-db and ctxf that compile and pack the embedded database and put it into the programs:
# this tree's own, or a native tree's named by VD_HOST_TOOLS_DIR (its bin folder). A Windows tree
# cannot run its own. The sanitizer tree takes the native tree's rather than pack the same bytes a
# second time with tools many times slower; its own tools are still what its tests run.
set(VD_HOST_TOOLS_DIR "" CACHE PATH "A native build's bin folder holding dialum-db and ctxf")

if(VD_HOST_TOOLS_DIR)
  if(NOT EXISTS ${VD_HOST_TOOLS_DIR}/dialum-db OR NOT EXISTS ${VD_HOST_TOOLS_DIR}/ctxf)
    message(FATAL_ERROR "VD_HOST_TOOLS_DIR must name a native build's bin folder with dialum-db "
                        "and ctxf (build them there first: cmake --build build --target dialum-db ctxf)")
  endif()
  set(VD_HOST_DIALUM_DB ${VD_HOST_TOOLS_DIR}/dialum-db)
  set(VD_HOST_CTXF ${VD_HOST_TOOLS_DIR}/ctxf)
  set(VD_HOST_DIALUM_DB_DEPENDS ${VD_HOST_DIALUM_DB})
  set(VD_HOST_CTXF_DEPENDS ${VD_HOST_CTXF})
  set(VD_HOST_DIALUM_DB_TARGET "")
elseif(CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "A cross build needs VD_HOST_TOOLS_DIR: a native build's bin folder with "
                      "dialum-db and ctxf (make windows builds them first)")
else()
  set(VD_HOST_DIALUM_DB $<TARGET_FILE:dialum-db>)
  set(VD_HOST_CTXF $<TARGET_FILE:ctxf>)
  set(VD_HOST_DIALUM_DB_DEPENDS dialum-db)
  set(VD_HOST_CTXF_DEPENDS ctxf)
  set(VD_HOST_DIALUM_DB_TARGET dialum-db)
endif()
