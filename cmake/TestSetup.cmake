# What the test programs (and the benchmarks, which share their helpers) need from the build.

# The folder the tests run from: the game loads dragon.pzl by its relative name, and the build puts
# it there.
set(PORAMINA_TEST_FOLDER ${CMAKE_BINARY_DIR}/bin)

# Target sees the shared helpers of tests/support and the tile sheet the project ships (TILES_BMP),
# and dragon.pzl is built before it.
function(poramina_test_setup target)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(${target}
                               PRIVATE TILES_BMP="${PROJECT_SOURCE_DIR}/resources/tiles.bmp")
    add_dependencies(${target} dragon_layout)
endfunction()

# add_test(NAME name COMMAND ...) run from the test folder.
function(poramina_add_test name)
    add_test(NAME ${name} COMMAND ${ARGN} WORKING_DIRECTORY ${PORAMINA_TEST_FOLDER})
endfunction()
