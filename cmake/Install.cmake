# `cmake --install build --prefix DIR` puts the whole game into one folder: the programs, the
# layout, the icon and a desktop entry that starts the game in that folder, where it finds its
# layout and keeps score.ini.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local/opt/poramina" CACHE PATH "Install folder" FORCE)
endif()

install(TARGETS poramina poramina-deal RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/bin/dragon.pzl ${PROJECT_SOURCE_DIR}/resources/poramina.png
        DESTINATION .)

# The entry names the folder given at install time, which only the install step knows.
install(CODE [[
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(REAL_PATH "${CMAKE_INSTALL_PREFIX}" target)
    file(WRITE "${folder}/poramina.desktop"
"[Desktop Entry]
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
    message(STATUS "Installing: ${folder}/poramina.desktop")
]])
