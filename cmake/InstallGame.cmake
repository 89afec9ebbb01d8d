# Runs when the game is installed (see Install.cmake for the two layouts); the install(CODE)
# before it names the built files.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
string(REGEX REPLACE "/+$" "" prefix "${prefix}")
set(stage "$ENV{DESTDIR}")
if(prefix STREQUAL "/usr" OR prefix STREQUAL "/usr/local")
    set(system_layout TRUE)
else()
    set(system_layout FALSE)
endif()

foreach(built IN LISTS PORAMINA_PROGRAMS PORAMINA_LAYOUT)
    if(NOT EXISTS "${built}")
        message(FATAL_ERROR "poramina: ${built} has not been built; type `cmake --build build` "
                            "first (or `./run`)")
    endif()
endforeach()

# As root (sudo), an install into a folder of another account would leave files there that the
# account cannot change or remove.
if(stage STREQUAL "" AND NOT system_layout)
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(existing "${prefix}")
    while(NOT EXISTS "${existing}")
        get_filename_component(existing "${existing}" DIRECTORY)
    endwhile()
    execute_process(COMMAND stat -c %u "${existing}" OUTPUT_VARIABLE owner
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(uid STREQUAL "0" AND NOT owner STREQUAL "0")
        message(FATAL_ERROR "poramina: as root this would put root's files into ${existing}, "
                            "which is another account's; for every account type "
                            "`sudo cmake --install build --prefix /usr/local`, for yourself "
                            "`cmake --install build` without sudo")
    endif()
endif()

function(install_file source destination)
    cmake_parse_arguments(arg "PROGRAM" "RENAME" "" ${ARGN})
    get_filename_component(name "${source}" NAME)
    if(arg_RENAME)
        set(name ${arg_RENAME})
    endif()
    set(permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    if(arg_PROGRAM)
        list(APPEND permissions OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
    endif()
    # file(INSTALL) puts DESTDIR before the destination itself.
    file(INSTALL "${source}" DESTINATION "${destination}" RENAME "${name}"
         PERMISSIONS ${permissions})
endfunction()

function(install_programs destination)
    foreach(program IN LISTS PORAMINA_PROGRAMS)
        install_file("${program}" "${destination}" PROGRAM)
        get_filename_component(name "${program}" NAME)
        execute_process(COMMAND "${PORAMINA_STRIP}" --remove-section=.comment
                                "${stage}${destination}/${name}"
                        RESULT_VARIABLE stripped)
        if(NOT stripped EQUAL 0)
            message(FATAL_ERROR "poramina: cannot strip ${stage}${destination}/${name}")
        endif()
    endforeach()
endfunction()

function(install_text text destination name)
    set(temporary "${PORAMINA_PACKAGING}/${name}.tmp")
    file(WRITE "${temporary}" "${text}")
    install_file("${temporary}" "${destination}" RENAME "${name}")
    file(REMOVE "${temporary}")
endfunction()

# A desktop entry; Path is left out where the program finds its layout itself.
function(desktop_entry exec path icon out)
    file(READ "${PORAMINA_PACKAGING_SOURCE}/poramina.desktop.in" entry)
    string(REPLACE "@DESKTOP_EXEC@" "${exec}" entry "${entry}")
    if(path STREQUAL "")
        string(REPLACE "@DESKTOP_PATH@" "" entry "${entry}")
    else()
        string(REPLACE "@DESKTOP_PATH@" "Path=${path}\n" entry "${entry}")
    endif()
    string(REPLACE "@DESKTOP_ICON@" "${icon}" entry "${entry}")
    set(${out} "${entry}" PARENT_SCOPE)
endfunction()

function(gzipped source out_name)
    set(packed "${PORAMINA_PACKAGING}/${out_name}")
    # -n: no name or time in the header, so the same source packs to the same bytes.
    execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${packed}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "poramina: cannot compress ${source}")
    endif()
endfunction()

if(system_layout)
    install_programs("${prefix}/games")
    install_file("${PORAMINA_LAYOUT}" "${prefix}/share/poramina")
    desktop_entry("${prefix}/games/poramina" "" poramina entry)
    install_text("${entry}" "${prefix}/share/applications" "${PORAMINA_APP_ID}.desktop")
    foreach(size 16 24 32 48 64 128 256 512)
        install_file("${PORAMINA_RESOURCES}/icons/poramina-${size}.png"
                     "${prefix}/share/icons/hicolor/${size}x${size}/apps" RENAME poramina.png)
    endforeach()
    install_file("${PORAMINA_PACKAGING}/${PORAMINA_APP_ID}.metainfo.xml"
                 "${prefix}/share/metainfo")
    foreach(page poramina poramina-deal)
        gzipped("${PORAMINA_PACKAGING}/${page}.6" "${page}.6.gz")
        install_file("${PORAMINA_PACKAGING}/${page}.6.gz" "${prefix}/share/man/man6")
    endforeach()
    gzipped("${PORAMINA_PACKAGING}/changelog" changelog.gz)
    install_file("${PORAMINA_PACKAGING}/changelog.gz" "${prefix}/share/doc/poramina")
    install_file("${PORAMINA_PACKAGING}/copyright" "${prefix}/share/doc/poramina")
    return()
endif()

install_programs("${prefix}")
install_file("${PORAMINA_LAYOUT}" "${prefix}")
install_file("${PORAMINA_RESOURCES}/poramina.png" "${prefix}")
install_file("${PORAMINA_UNINSTALL}" "${prefix}" PROGRAM)

# The entry names the folder given at install time, as the system names it.
file(REAL_PATH "${prefix}" target)
desktop_entry("\"${target}/poramina\"" "${target}" "${target}/poramina.png" entry)
set(entries "${stage}${prefix}/poramina.desktop")
# uninstall.sh finds the menu entry by the same rule.
if(stage STREQUAL "")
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
