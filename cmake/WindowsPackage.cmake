# The folder for Windows players, and its zip (cpack, or the "package" target): poramina.exe,
# poramina-deal.exe, dragon.pzl and a short readme, in poramina-VERSION-windows-x64/.

# The readme in the form Notepad reads on every Windows: UTF-8 with a byte order mark, CR LF.
set(readme ${CMAKE_BINARY_DIR}/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt ${readme}.lf @ONLY)
file(READ ${readme}.lf text)
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${readme} "${byte_order_mark}${text}")

if(TARGET poramina)
    install(TARGETS poramina RUNTIME DESTINATION .)
endif()
install(TARGETS poramina-deal RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/bin/dragon.pzl ${readme} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME poramina)
set(CPACK_PACKAGE_FILE_NAME poramina-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The installer, when the programs of the game window are built.
if(TARGET poramina)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsInstaller.cmake)
endif()
