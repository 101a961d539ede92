# Desktop integration and the Debian package: the launcher entry and icon go beside the binary
# and its content (bin/leapriders finds ../share/leapriders/assets), and `cpack -G DEB` in a
# build folder packs the installed tree for /usr.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/leapriders.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/leapriders.png DESTINATION share/icons/hicolor/256x256/apps)

set(CPACK_PACKAGE_NAME leapriders)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Leap Riders")
set(CPACK_PACKAGE_CONTACT "Leap Riders developers <leapriders@localhost>" CACHE STRING "Package maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "One-finger 3D racing game: press to aim, release to leap")
set(CPACK_PACKAGE_DESCRIPTION
    "Race a riding animal down a three-lane track against bots, leaping over walls, rollers and holes.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://localhost/leapriders")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Library dependencies come from the binary itself (dpkg-shlibdeps); the font and the Mesa
# drivers are read at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
