# Installing the magazine as a desktop program: the two programs, the demo magazine (made by the
# kit at build time, so that the build folder's program finds it too), the desktop entry, the
# icon drawn from the magazine's masthead, the AppStream metadata and the manual pages; and a
# Debian package of all of it (`make deb`), whose dependencies dpkg-shlibdeps works out from
# what the programs link.
include(GNUInstallDirs)

set(TL2_PROJECT_URL "https://tolivardo.example" CACHE STRING
  "Where the project's site serves the README and its gallery (for the AppStream metadata)")
set(TL2_APP_ID hu.tolivardo.tolivardo)
set(TL2_SHARE_BUILD_DIR ${CMAKE_BINARY_DIR}/share/tolivardo)
set(TL2_ICON_SIZES 16 32 48 64 128 256)

# The demo and the icons, again whenever the kit or its data change.
set(TL2_SHARE_STAMP ${TL2_SHARE_BUILD_DIR}/made.stamp)
add_custom_command(
  OUTPUT ${TL2_SHARE_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TL2_SHARE_BUILD_DIR}/demo ${TL2_SHARE_BUILD_DIR}/icons
  COMMAND tl2kit demo ${TL2_SHARE_BUILD_DIR}/demo
  COMMAND tl2kit render ${TL2_SHARE_BUILD_DIR}/demo/tl\#2.exe ${TL2_SHARE_BUILD_DIR}/icons --icons
  COMMAND ${CMAKE_COMMAND} -E touch ${TL2_SHARE_STAMP}
  DEPENDS tl2kit
  COMMENT "Making the demo magazine and the icon to install"
  VERBATIM)
add_custom_target(tl2_install_files ALL DEPENDS ${TL2_SHARE_STAMP})

configure_file(packaging/${TL2_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${TL2_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/tolivardo.6 ${CMAKE_BINARY_DIR}/packaging/tolivardo.6 @ONLY)
configure_file(packaging/tl2kit.1 ${CMAKE_BINARY_DIR}/packaging/tl2kit.1 @ONLY)

install(TARGETS tolivardo tl2kit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TL2_SHARE_BUILD_DIR}/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tolivardo/demo)
foreach(size ${TL2_ICON_SIZES})
  install(FILES ${TL2_SHARE_BUILD_DIR}/icons/icon-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tolivardo.png)
endforeach()
install(FILES packaging/${TL2_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TL2_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tolivardo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tl2kit.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- the Debian package ---
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolivardo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TOLIVARDO")
set(CPACK_PACKAGE_CONTACT "TOLIVARDO <tolivardo@tolivardo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Hungarian disk magazine of 1995, as it ran on DOS")
set(CPACK_PACKAGE_DESCRIPTION
  "TOLIVARDO #2 is a Hungarian disk magazine of 1995 for DOS PCs with VGA: articles, pictures,
an intro and music. This package runs it on today's desktops exactly as it ran then, with a demo
magazine in the original's file layout and tl2kit, the kit that packs, checks and lists such
magazines.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TL2_PROJECT_URL})
set(CPACK_STRIP_FILES ON)
include(CPack)
