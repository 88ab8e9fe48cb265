# `cmake --install` lays the game out as a Linux desktop expects, and CPack
# turns the same layout into a .deb:
#   bin/palmclash                          the game (finds its data from here)
#   share/palmclash/assets/                scene data, characters, animation
#   share/applications/<id>.desktop        the menu entry
#   share/metainfo/<id>.metainfo.xml       AppStream description
#   share/icons/hicolor/*/apps/<id>.*      48, 128, 256 px and scalable icons
#   share/man/man6/palmclash.6             the manual page
include(GNUInstallDirs)
set(PALMCLASH_APP_ID "org.palmclash.PalmClash")
set(_pkg "${PROJECT_SOURCE_DIR}/packaging/linux")

install(TARGETS palmclash RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/palmclash/assets"
        PATTERN "README.md" EXCLUDE)
install(FILES "${_pkg}/${PALMCLASH_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_pkg}/${PALMCLASH_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(_size 48 128 256)
  install(FILES "${_pkg}/icons/${_size}.png" RENAME "${PALMCLASH_APP_ID}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps")
endforeach()
install(FILES "${_pkg}/icons/scalable.svg" RENAME "${PALMCLASH_APP_ID}.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${_pkg}/palmclash.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME palmclash)
set(CPACK_PACKAGE_VENDOR "PalmClash")
set(CPACK_PACKAGE_CONTACT "PalmClash developers <dev@palmclash.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D arcade slapping duel for one thumb")
set(CPACK_PACKAGE_DESCRIPTION "Two fighters at a table slap each other in turns. A two-stage timing meter
grades your slap; a knock-out throws the loser across the room and a ruler
measures the throw. Rounds pay coins for upgrades and new fighters.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Found at run time, so no library scan sees them: the HUD's font (DejaVu
# Sans), EGL with Mesa's drivers, which SDL opens for the GL ES context
# (a fresh Debian without them says "Could not load EGL library"), and the
# libraries the game opens when its window does (SDL, SDL_mixer, GL ES, ALSA).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libegl1, libegl-mesa0, libgl1-mesa-dri, libsdl2-2.0-0, libsdl2-mixer-2.0-0, libgles2, libasound2")
# Links in the settings open through xdg-open; without it they only say so in the log.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/packages")
include(CPack)
