# Desktop entry, icons and AppStream metadata of the application: the menu entry, the icon theme
# and the software centre find the program through them.
install(FILES ${VD_PACKAGING_DIR}/desktop/${VD_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VD_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

find_program(VD_RSVG_CONVERT rsvg-convert)
if(VD_RSVG_CONVERT)
  set(rendered_icons "")
  foreach(size IN LISTS VD_ICON_SIZES)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/${VD_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${VD_RSVG_CONVERT} --width=${size} --height=${size} --format=png
              --output=${png} ${VD_ICON_SVG}
      DEPENDS ${VD_ICON_SVG}
      COMMENT "Rendering the ${size}x${size} application icon"
      VERBATIM)
    list(APPEND rendered_icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(vd_icons ALL DEPENDS ${rendered_icons})
else()
  message(WARNING "rsvg-convert (librsvg2-bin) not found: only the scalable icon is installed")
endif()

# The software centre shows a chosen few of the guide's screenshots, the residential page first;
# their addresses are under the project's web site, with the same file names as in docs/.
set(VD_METAINFO_SHOTS
    "look-1-residential=Residential phones: surname, initials, number and address"
    "look-1-organisations=Organisation phones: organisation, department, number and address"
    "look-1-reverse-lookup=Whose number is it: people and organisations together"
    "look-1-town-codes=Long-distance dialing codes of the towns of Belarus"
    "look-1-settings=Settings: five looks and the Russian keyboard option"
    "look-3-residential=The same page in another look")
file(GLOB screenshots CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/docs/screenshots
     ${PROJECT_SOURCE_DIR}/docs/screenshots/*.png)
set(VD_METAINFO_SCREENSHOTS "")
foreach(entry IN LISTS VD_METAINFO_SHOTS)
  string(REGEX MATCH "^([^=]+)=(.*)$" matched "${entry}")
  set(shot ${CMAKE_MATCH_1}.png)
  set(caption "${CMAKE_MATCH_2}")
  if(NOT shot IN_LIST screenshots)
    continue()
  endif()
  if(VD_METAINFO_SCREENSHOTS)
    set(type "")
  else()
    set(type " type=\"default\"")
  endif()
  string(APPEND VD_METAINFO_SCREENSHOTS
         "    <screenshot${type}>\n"
         "      <caption>${caption}</caption>\n"
         "      <image>${VD_HOMEPAGE}screenshots/${shot}</image>\n"
         "    </screenshot>\n")
endforeach()
if(VD_METAINFO_SCREENSHOTS)
  set(VD_METAINFO_SCREENSHOTS "  <screenshots>\n${VD_METAINFO_SCREENSHOTS}  </screenshots>")
endif()
configure_file(${VD_PACKAGING_DIR}/desktop/${VD_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${VD_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${VD_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
