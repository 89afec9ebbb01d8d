# GoogleTest built from Debian's sources (libgtest-dev) with the build's own compiler, for builds
# that cannot use the installed libraries (a cross compiler, emcc); nothing is downloaded. Its
# targets are named GTest::gtest, GTest::gtest_main and so on, as the installed package names them.
if(NOT TARGET GTest::gtest)
    set(PORAMINA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (libgtest-dev)")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${PORAMINA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its own code is not held to this project's warning flags.
    foreach(library gtest gtest_main gmock gmock_main)
        target_compile_options(${library} PRIVATE -w)
    endforeach()
endif()
