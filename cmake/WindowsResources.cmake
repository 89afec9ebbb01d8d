# The resources that the Windows programs carry: the icon and the version for every program; the
# tile sheet and the manifest for the game as well. Made from the one version of the project, or,
# for the installer's upgrade test, from a version given.

enable_language(RC)
set(PORAMINA_RESOURCES ${PROJECT_SOURCE_DIR}/resources)
# What Explorer and Task Manager show for each program.
set(PORAMINA_GAME_DESCRIPTION "poramina solitaire game")
set(PORAMINA_DEAL_DESCRIPTION "poramina deal and solution tool")
# The holder named by the licence, in the words it has there.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE PORAMINA_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT PORAMINA_COPYRIGHT)
    message(FATAL_ERROR "LICENSE has no line that begins with \"Copyright \"")
endif()

# The three numbers of a version MAJOR.MINOR[.PATCH] into MAJOR, MINOR and PATCH (0 if not given).
function(poramina_version_numbers version prefix)
    if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)(\\.([0-9]+))?$")
        message(FATAL_ERROR "not a version MAJOR.MINOR[.PATCH]: \"${version}\"")
    endif()
    set(patch ${CMAKE_MATCH_4})
    if(patch STREQUAL "")
        set(patch 0)
    endif()
    set(${prefix}_MAJOR ${CMAKE_MATCH_1} PARENT_SCOPE)
    set(${prefix}_MINOR ${CMAKE_MATCH_2} PARENT_SCOPE)
    set(${prefix}_PATCH ${patch} PARENT_SCOPE)
endfunction()

# An object library TARGET with the resources of PROGRAM (poramina or poramina-deal) at VERSION.
# GAME adds the tile sheet and the manifest.
function(poramina_windows_resources target program version description)
    cmake_parse_arguments(PARSE_ARGV 4 arg "GAME" "" "")
    poramina_version_numbers(${version} v)
    set(rc_version ${v_MAJOR}.${v_MINOR}.${v_PATCH})
    set(rc_numbers ${v_MAJOR},${v_MINOR},${v_PATCH},0)
    set(rc_program ${program})
    set(rc_description ${description})
    set(rc_copyright ${PORAMINA_COPYRIGHT})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(rc_manifest ${dir}/poramina.manifest)
    set(assembly_version ${rc_version}.0)
    set(depends ${PORAMINA_RESOURCES}/poramina.ico)
    if(arg_GAME)
        configure_file(${PROJECT_SOURCE_DIR}/src/win32/poramina.manifest.in ${rc_manifest} @ONLY)
        list(APPEND depends ${PORAMINA_RESOURCES}/tiles.bmp ${rc_manifest})
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/src/win32/poramina.rc.in ${dir}/${program}.rc @ONLY)
    set_source_files_properties(${dir}/${program}.rc PROPERTIES OBJECT_DEPENDS "${depends}")
    add_library(${target} OBJECT ${dir}/${program}.rc)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/win32)
    if(arg_GAME)
        target_compile_definitions(${target} PRIVATE PORAMINA_GAME_RESOURCES)
    endif()
endfunction()
