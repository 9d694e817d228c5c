# The Debian package: cpack -G DEB in the build folder makes quendal_VERSION_ARCH.deb of
# everything the install rules put in place, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quendal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tessivane)
set(CPACK_PACKAGE_CONTACT "Tessivane <packages@tessivane.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.tessivane.example/quendal/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mechanical stage-lighting desk sending DMX512 over Ethernet")
set(CPACK_PACKAGE_DESCRIPTION [=[Quendal puts a shaft-driven mechanical stage-lighting desk on the screen:
24 dimmers in six coloured banks, shaft-master wheels, a grand-master wheel
with up, free and down clutches, on, dim and off contactors, blackout
switches, keyboard play, a lamp view and an event log.

It sends the dimmer levels as DMX512 over Ethernet, as Art-Net to any node
or as channel writes to a LanBox controller. The package also holds
quendal-dmx, a command-line sender for checking a rig before opening the
desk.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_QUENDAL_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackagePermissions.cmake
                            ${CMAKE_CURRENT_LIST_DIR}/PackageStrip.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the programs link, found by dpkg-shlibdeps. Qt's platform plugins are only
# recommended by its libraries, and without one the desk cannot open its window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)

include(CPack)
