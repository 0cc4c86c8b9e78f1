# Installation and the Debian package: the two programs in bin/, their data under share/torvane
# (the art rasterised for every zoom, the content, the fonts list), a desktop entry and an icon. An
# installed program finds its data from its own prefix (host/platform/HostInstall).
include(GNUInstallDirs)

if(TARGET torvane)
  install(TARGETS torvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET torvane-server)
  install(TARGETS torvane-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The installed programs look for share/torvane beside bin/, so these stay relative to the prefix.
install(DIRECTORY ${CMAKE_BINARY_DIR}/res/ DESTINATION share/torvane/res OPTIONAL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/server/content/ DESTINATION share/torvane/content)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/fonts.list DESTINATION share/torvane)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/torvane.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/torvane.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Torvane")
set(CPACK_PACKAGE_CONTACT "Torvane developers <dev@torvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Torvane game client and its dev game server")
set(CPACK_PACKAGE_DESCRIPTION
    "The Torvane client (torvane) with its Vietnamese interface, and the dev game server (torvane-server).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The Debian runtime packages of the libraries the programs link and the fonts they draw with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libsdl2-2.0-0, libsdl2-ttf-2.0-0, zlib1g, libpng16-16, libutf8proc2, libspdlog1.10, libfmt9, libsodium23, fonts-dejavu-core")
include(CPack)
