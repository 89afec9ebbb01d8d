# `cmake --install build` puts the game into one of two layouts, chosen by the prefix when it
# installs:
# - the prefixes /usr and /usr/local (what packagers and the Debian package use): the standard
#   places, the programs in PREFIX/games, the layout in PREFIX/share/poramina, the menu entry,
#   icons, AppStream metainfo, manual pages and PREFIX/share/doc/poramina. The game finds its
#   layout from its own folder and keeps each player's results in their data folder.
# - any other prefix (~/.local/opt/poramina by default): one folder with the programs, the
#   layout, the icon, a desktop entry that starts the game in that folder, where it finds its
#   layout and keeps score.ini, and uninstall.sh. The same entry goes into the desktop menu of
#   the account that installs (not when staging into DESTDIR).
# Either way the programs are installed without their symbols and debug information, whatever
# the build type; the functions the game exports stay.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local/opt/poramina" CACHE PATH "Install folder" FORCE)
endif()
set(PORAMINA_HOMEPAGE "https://poramina.example.org/" CACHE STRING
    "The game's home page, ending in /, where the metainfo's screenshots lie")

include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)
set(APP_ID org.poramina.poramina)
set(packaging_source ${PROJECT_SOURCE_DIR}/packaging/linux)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
set(RELEASE_DATE ${PORAMINA_RELEASE_DATE})
set(METAINFO_RELEASES ${PORAMINA_METAINFO_RELEASES})
configure_file(${packaging_source}/poramina.metainfo.xml.in
               ${packaging_out}/${APP_ID}.metainfo.xml @ONLY)
foreach(page poramina poramina-deal)
    configure_file(${packaging_source}/${page}.6.in ${packaging_out}/${page}.6 @ONLY)
endforeach()
file(WRITE ${packaging_out}/changelog "${PORAMINA_DEBIAN_CHANGELOG}")

# The Debian copyright file: the licence of LICENSE in the machine-readable format.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
list(REMOVE_AT licence_lines 0 1) # the title and its blank line
list(GET licence_lines 0 copyright_line)
list(REMOVE_AT licence_lines 0 1)
string(REGEX REPLACE "^Copyright \\(c\\) " "" copyright_holder "${copyright_line}")
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: poramina
Upstream-Contact: the poramina developers <poramina@example.org>

Files: *
Copyright: ${copyright_holder}
License: Expat

License: Expat\n")
foreach(line IN LISTS licence_lines)
    if(line STREQUAL "")
        string(APPEND copyright " .\n")
    else()
        string(APPEND copyright " ${line}\n")
    endif()
endforeach()
file(WRITE ${packaging_out}/copyright "${copyright}")

install(CODE "
    set(PORAMINA_PROGRAMS \"$<TARGET_FILE:poramina>;$<TARGET_FILE:poramina-deal>\")
    set(PORAMINA_LAYOUT \"${CMAKE_BINARY_DIR}/bin/dragon.pzl\")
    set(PORAMINA_RESOURCES \"${PROJECT_SOURCE_DIR}/resources\")
    set(PORAMINA_PACKAGING_SOURCE \"${packaging_source}\")
    set(PORAMINA_PACKAGING \"${packaging_out}\")
    set(PORAMINA_APP_ID \"${APP_ID}\")
    set(PORAMINA_UNINSTALL \"${CMAKE_CURRENT_LIST_DIR}/uninstall.sh\")
    set(PORAMINA_STRIP \"${CMAKE_STRIP}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallGame.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackage.cmake)
