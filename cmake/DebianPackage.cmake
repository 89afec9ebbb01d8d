# The Debian package (cpack -G DEB in a Release build): the system layout of Install.cmake under
# /usr, its dependencies computed from the programs by dpkg-shlibdeps, and the Japanese font the
# game's texts are drawn in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME poramina)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the poramina developers")
set(CPACK_PACKAGE_CONTACT "the poramina developers <poramina@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mahjong solitaire with a Japanese user interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "144 tiles of 36 kinds lie in layers on the dragon layout; remove pairs of
equal free tiles until the board is empty. Every game has a number from 1 to
1,000,000 that always deals the same game, and every game can be cleared.
One level of undo, retry, a game by its number, and a record of wins, losses
and runs kept for each player.

The package also holds poramina-deal, which prints a game's solution and
checks ranges of games.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PORAMINA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES OFF) # the install step strips them itself
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
