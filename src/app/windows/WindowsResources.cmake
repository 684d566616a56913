# What the Windows build of the window needs beyond the Linux one: its pictures rendered from the
# SVG sources to PNG (Qt for Windows has no SVG module), and the executable's resources (the icon
# at 16 to 256 pixels, the version information and the manifest) compiled by windres.

find_program(VD_RSVG_CONVERT rsvg-convert)
find_program(VD_IMAGE_CONVERT convert)
if(NOT VD_RSVG_CONVERT OR NOT VD_IMAGE_CONVERT)
  message(FATAL_ERROR "The Windows window's pictures need rsvg-convert (librsvg2-bin) and "
                      "ImageMagick's convert (imagemagick)")
endif()

set(vd_pictures_dir ${CMAKE_CURRENT_BINARY_DIR}/pictures)

# vd_render_picture(NAME WIDTH HEIGHT OUT_LIST): renders resources/NAME.svg at WIDTH x HEIGHT into
# pictures/NAME-WIDTHxHEIGHT.png (pictures/NAME.png with LARGEST) and appends it to OUT_LIST.
function(vd_render_picture name width height out_list)
  cmake_parse_arguments(arg "LARGEST" "" "" ${ARGN})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/resources/${name}.svg)
  if(arg_LARGEST)
    set(png ${vd_pictures_dir}/${name}.png)
  else()
    set(png ${vd_pictures_dir}/${name}-${width}x${height}.png)
  endif()
  get_filename_component(png_dir ${png} DIRECTORY)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
    COMMAND ${VD_RSVG_CONVERT} -w ${width} -h ${height} -f png -o ${png} ${source}
    DEPENDS ${source}
    VERBATIM)
  set(${out_list} ${${out_list}} ${png} PARENT_SCOPE)
endfunction()

# vd_add_windows_pictures(TARGET): the PNG renderings, as resources of TARGET, in the sizes that
# Looks.cpp asks for; any other size is scaled from the largest.
function(vd_add_windows_pictures target)
  set(pngs)
  foreach(icon flat org phone codes settings help about exit)
    foreach(size 32 64)
      vd_render_picture(icons/${icon} ${size} ${size} pngs)
    endforeach()
    vd_render_picture(icons/${icon} 256 256 pngs LARGEST)
  endforeach()
  foreach(size 16 24 32 48 64 128)
    vd_render_picture(icons/app ${size} ${size} pngs)
  endforeach()
  vd_render_picture(icons/app 256 256 pngs LARGEST)
  foreach(ratio 1 2 3)
    math(EXPR width "350 * ${ratio}")
    math(EXPR height "100 * ${ratio}")
    vd_render_picture(logo ${width} ${height} pngs)
  endforeach()
  vd_render_picture(logo 1400 400 pngs LARGEST)
  qt_add_resources(${target} vd_pictures PREFIX / BASE ${vd_pictures_dir} FILES ${pngs}
                   OPTIONS --no-zstd)
  target_compile_definitions(${target} PRIVATE VD_PNG_PICTURES=1)
endfunction()

# vd_add_windows_resources(TARGET): the icon file (16 to 256 pixels in one .ico), the version
# information and the manifest, compiled into TARGET.
function(vd_add_windows_resources target)
  enable_language(RC)
  set(icon_pngs)
  foreach(size 16 24 32 48 64 128 256)
    list(APPEND icon_pngs ${vd_pictures_dir}/icons/app-${size}x${size}.png)
  endforeach()
  set(icon_256 ${vd_pictures_dir}/icons/app-256x256.png)
  add_custom_command(
    OUTPUT ${icon_256}
    COMMAND ${CMAKE_COMMAND} -E copy ${vd_pictures_dir}/icons/app.png ${icon_256}
    DEPENDS ${vd_pictures_dir}/icons/app.png
    VERBATIM)
  set(VD_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/varnel-dialum.ico)
  add_custom_command(
    OUTPUT ${VD_ICON_FILE}
    COMMAND ${VD_IMAGE_CONVERT} ${icon_pngs} ${VD_ICON_FILE}
    DEPENDS ${icon_pngs}
    COMMENT "Making the program's icon"
    VERBATIM)

  set(VD_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/varnel-dialum.manifest)
  set(VD_FILE_VERSION ${PROJECT_VERSION}.0)
  set(VD_PRODUCT_VERSION ${PROJECT_VERSION})
  string(REPLACE "." "," VD_VERSION_COMMAS ${VD_FILE_VERSION})
  set(VD_FILE_DESCRIPTION "Varnel Dialum — телефонный справочник")
  set(VD_COPYRIGHT "© 2026 The Varnel Dialum developers")
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/app.manifest ${VD_MANIFEST_FILE} @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/varnel-dialum.rc)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/app.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${VD_ICON_FILE};${VD_MANIFEST_FILE}")
  target_sources(${target} PRIVATE ${rc})
  add_custom_target(${target}_icon DEPENDS ${VD_ICON_FILE})
  add_dependencies(${target} ${target}_icon)
endfunction()
