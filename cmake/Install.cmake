# Installation in the freedesktop layout (`cmake --install`) and the Debian package (`make package`).
include(GNUInstallDirs)

set(VELMORA_ID hu.quorvel.Velmora)
# The maker's pages; the metainfo's screenshot is published there (AppStream takes only web
# addresses for screenshots). The PNG itself is resources/linux/velmora-fokepernyo.png.
set(VELMORA_WEB "https://www.quorvel.hu/velmora")
set(_linux ${CMAKE_SOURCE_DIR}/resources/linux)

install(TARGETS Velmora Velmora_Upd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# For other SQLite tools only: both programs have the same code linked in.
install(TARGETS velmora_hu LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/velmora)
# The program looks for its help pages in bin/../share/velmora/Help.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/Help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/Help OPTIONAL)

install(FILES ${_linux}/${VELMORA_ID}.desktop ${_linux}/${VELMORA_ID}_Upd.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The screenshot's size as AppStream wants it, read from the PNG header (width, height: bytes 16-23).
file(READ ${_linux}/velmora-fokepernyo.png _fej OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING ${_fej} 0 8 _szeles)
string(SUBSTRING ${_fej} 8 8 _magas)
math(EXPR VELMORA_KEP_SZELES "0x${_szeles}")
math(EXPR VELMORA_KEP_MAGAS "0x${_magas}")
set(VELMORA_VERSION ${PROJECT_VERSION})
configure_file(${_linux}/${VELMORA_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${VELMORA_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${VELMORA_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons: the scalable one plus PNG sizes drawn from it at build time.
set(_ikon ${CMAKE_SOURCE_DIR}/resources/ikon.svg)
install(FILES ${_ikon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VELMORA_ID}.svg)
add_executable(velmora_ikonkep ${CMAKE_CURRENT_LIST_DIR}/ikonkep.cpp)
target_link_libraries(velmora_ikonkep PRIVATE Qt6::Svg Qt6::Gui)
set(_pngk)
foreach(meret 16 22 24 32 48 64 128 256)
  set(_png ${CMAKE_BINARY_DIR}/icons/${meret}x${meret}/${VELMORA_ID}.png)
  add_custom_command(OUTPUT ${_png} COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${meret}x${meret}
                     COMMAND velmora_ikonkep ${_ikon} ${meret} ${_png} DEPENDS velmora_ikonkep ${_ikon} VERBATIM)
  list(APPEND _pngk ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${meret}x${meret}/apps)
endforeach()
add_custom_target(velmora_ikonok ALL DEPENDS ${_pngk})

# The Debian package. Depends: the shared libraries the binaries link (dpkg-shlibdeps) plus what
# is loaded without a link: Qt's Hungarian texts, the fallback icon theme, the SVG plugins that
# draw the icons, the fonts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quorvel)
set(CPACK_PACKAGE_CONTACT "Quorvel <info@quorvel.hu>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "registry of the paper documents of a small office")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora registers the incoming and outgoing paper documents of an office, finds them again by
sorted columns, filters and a detailed text search, lends them to colleagues and departments,
keeps dated notes and attached files, prints lists and loan reports, exports to spreadsheets and
archives its database. Several users may share one database folder. The user interface is
Hungarian. The package also holds the maintenance tool Velmora_Upd and the SQLite extension
velmora_hu (Hungarian collation for other SQLite tools).")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELMORA_WEB})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-translations-l10n, breeze-icon-theme, hicolor-icon-theme, libqt6svg6, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sqlite3")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
