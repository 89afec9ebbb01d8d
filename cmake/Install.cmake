# `cmake --install build --prefix DIR` puts the whole game into one folder: the programs, the
# layout, the icon, a desktop entry that starts the game in that folder, where it finds its
# layout and keeps score.ini, and uninstall.sh, which takes it all away again. The same entry goes
# into the desktop menu of the account that installs (not when staging into DESTDIR).
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local/opt/poramina" CACHE PATH "Install folder" FORCE)
endif()

# Players get the programs without their symbols and debug information, whatever the build type
# and with or without --strip; the functions the game exports stay.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS poramina poramina-deal RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/bin/dragon.pzl ${PROJECT_SOURCE_DIR}/resources/poramina.png
        DESTINATION .)
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/uninstall.sh DESTINATION .)

# The entry names the folder given at install time, which only the install step knows.
install(CODE [[
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(REAL_PATH "${CMAKE_INSTALL_PREFIX}" target)
    set(entry "[Desktop Entry]
Type=Application
Version=1.0
Name=poramina
Name[ja]=ポラミナ
Comment=Mahjong solitaire
Comment[ja]=麻雀牌の一人遊び
Exec=\"${target}/poramina\"
Path=${target}
Icon=${target}/poramina.png
Terminal=false
Categories=Game;BoardGame;
")
    set(entries "${folder}/poramina.desktop")
    # uninstall.sh finds the menu entry by the same rule.
    if("$ENV{DESTDIR}" STREQUAL "")
        if(IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
            list(APPEND entries "$ENV{XDG_DATA_HOME}/applications/poramina.desktop")
        elseif(NOT "$ENV{HOME}" STREQUAL "")
            list(APPEND entries "$ENV{HOME}/.local/share/applications/poramina.desktop")
        endif()
    endif()
    foreach(file IN LISTS entries)
        message(STATUS "Installing: ${file}")
        file(WRITE "${file}" "${entry}")
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
    endforeach()
]])
