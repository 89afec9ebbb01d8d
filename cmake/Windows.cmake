# The Windows build. Every program gets the C++ runtime linked in, so it needs no DLL beside it.
# Cross-compiled (cmake/mingw-w64.cmake), the tools that run during the build are made for the
# build machine, the tests run under Wine, and GoogleTest is built from its sources.

# -static takes libstdc++, libgcc and winpthread into the programs; a release build leaves the
# symbols out.
add_link_options(-static $<$<CONFIG:Release,MinSizeRel>:-s>)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsResources.cmake)

if(NOT CMAKE_CROSSCOMPILING)
    return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/HostTools.cmake)

# Every Windows program that the tests start goes through Wine, in a prefix of this build folder
# that is made on first use, with a Japanese locale.
set(PORAMINA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
# Listing the tests needs Wine, so it waits for the test run instead of running at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

if(PORAMINA_TESTS)
    include(${CMAKE_CURRENT_LIST_DIR}/GoogleTestFromSource.cmake)
endif()
