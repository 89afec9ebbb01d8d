# The model's and the game flow's GoogleTest suites in WebAssembly, run under node.

include(${PROJECT_SOURCE_DIR}/cmake/GoogleTestFromSource.cmake)

find_program(PORAMINA_NODE NAMES node nodejs REQUIRED)

# Under node the suites run on the POSIX side of the file layer, over node's own file system
# (NODERAWFS), which keeps no extended attributes, and find the files the build puts beside them
# from their .js file's folder. The page's side (platform/web: localStorage and Web Locks) needs a
# browser and is tested there.
include(${PROJECT_SOURCE_DIR}/src/model/Sources.cmake)
set(model_node_sources ${model_common_sources} ${model_disk_sources} ${model_posix_sources})
list(REMOVE_ITEM model_node_sources
     ${PROJECT_SOURCE_DIR}/src/model/platform/posix/ExecutableFolder.cpp)
list(APPEND model_node_sources
     ${CMAKE_CURRENT_LIST_DIR}/NodeExecutableFolder.cpp
     ${CMAKE_CURRENT_LIST_DIR}/NodeExtendedAttributes.cpp)

# A copy of library, named library_node, built from the sources given.
function(add_node_variant library)
    set(sources ${ARGN})
    get_target_property(folder ${library} SOURCE_DIR)
    foreach(source ${sources})
        # Properties of a source file belong to the folder that sets them; the ones that the
        # library's folder gives its files are given here as well.
        get_source_file_property(definitions ${source} DIRECTORY ${folder} COMPILE_DEFINITIONS)
        if(definitions)
            set_source_files_properties(${source} PROPERTIES COMPILE_DEFINITIONS "${definitions}")
        endif()
    endforeach()
    add_library(${library}_node STATIC EXCLUDE_FROM_ALL ${sources})
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS)
        get_target_property(value ${library} ${property})
        if(value)
            set_target_properties(${library}_node PROPERTIES ${property} "${value}")
        endif()
    endforeach()
endfunction()
add_node_variant(poramina_model ${model_node_sources})
get_target_property(play_sources poramina_play SOURCES)
get_target_property(play_folder poramina_play SOURCE_DIR)
list(TRANSFORM play_sources PREPEND ${play_folder}/)
add_node_variant(poramina_play ${play_sources})
target_link_libraries(poramina_play_node PUBLIC poramina_model_node)

# Tests that cannot run in WebAssembly under node, each group with its reason. They run in every
# native build.
set(wasm_excluded_tests
    # Child processes: node's WebAssembly has no fork or exec, so no death test, no run of the
    # deal tool or of a copy of the test program.
    "*DeathTest.*" "DealTool*.*" "ExecutableFolder.NamesAFolderOfJapaneseCharactersAndBlanks"
    # Looking up the program's own exports by name: WebAssembly has no dynamic linker here.
    "Generator.BothFunctionsAreExportedByName"
    # The program file is the .js that node runs, not an executable of the test's name.
    "ExecutableFolder.HoldsTheRunningProgram"
    # Threads: the WebAssembly builds, the page's as these, have none.
    "IniFileTest.WriterWaitsForTheUpdateThatHoldsTheLock"
    # What node's file system lacks: FIFOs, extended attributes, hard links, and locks that hold
    # (emscripten's flock always succeeds at once).
    "IniFileTest.NonRegularFilesAreNeitherReadNorReplaced"
    "IniFileTest.ExtendedAttributesOfTheFileAreKept" "IniFileTest.HardLinkedFileStaysOneFile"
    "IniFileTest.UpdateThatWaitedInVainWritesNothing"
    "Faults/UnsavedGames.GoOntoWhatAnotherWindowWroteInTheOrderOfSaving/LockHeldTooLong"
)
list(JOIN wasm_excluded_tests ":" wasm_excluded_filter)

# Target runs under node with the real file system (NODERAWFS); node 20 would fetch the .wasm
# as a URL, which fails for a path, unless its fetch is turned off.
function(add_wasm_suite target)
    set(node_command ${PORAMINA_NODE} --no-experimental-fetch)
    target_compile_options(${target} PRIVATE -include ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/NoDeathTests.h)
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${node_command}")
    add_test(NAME ${target}.wasm
             COMMAND ${node_command} $<TARGET_FILE:${target}>
                     --gtest_filter=-${wasm_excluded_filter} ${ARGN})
endfunction()
