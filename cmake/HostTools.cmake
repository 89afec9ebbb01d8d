# make-layout, first-picture, game-picture, and the deal tool that a cross-built one is compared with, built for
# the machine that builds: a cross-built program may not run here. With the web build's tests,
# the same tree also builds web-probe, which the browser tests compare the page with; with the
# Windows build's tests, results-writer, which writes the results file beside a Windows one.
include(ExternalProject)
set(host_dir ${CMAKE_BINARY_DIR}/host)
set(PORAMINA_HOST_MAKE_LAYOUT ${host_dir}/bin/make-layout)
set(PORAMINA_HOST_DEAL_TOOL ${host_dir}/bin/poramina-deal)
set(PORAMINA_HOST_FIRST_PICTURE ${host_dir}/bin/first-picture)
set(PORAMINA_HOST_GAME_PICTURE ${host_dir}/bin/game-picture)
set(PORAMINA_HOST_WEB_PROBE ${host_dir}/bin/web-probe)
set(PORAMINA_HOST_RESULTS_WRITER ${host_dir}/bin/results-writer)
set(host_targets make-layout first-picture game-picture poramina-deal)
set(host_byproducts ${PORAMINA_HOST_MAKE_LAYOUT} ${PORAMINA_HOST_FIRST_PICTURE}
                    ${PORAMINA_HOST_GAME_PICTURE} ${PORAMINA_HOST_DEAL_TOOL})
set(host_tests OFF)
if(EMSCRIPTEN AND PORAMINA_TESTS)
    set(host_tests ON)
    list(APPEND host_targets web-probe)
    list(APPEND host_byproducts ${PORAMINA_HOST_WEB_PROBE})
endif()
if(WIN32 AND PORAMINA_TESTS)
    set(host_tests ON)
    list(APPEND host_targets results-writer)
    list(APPEND host_byproducts ${PORAMINA_HOST_RESULTS_WRITER})
endif()
ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${host_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DPORAMINA_GUI=OFF -DPORAMINA_BENCH=OFF
               -DPORAMINA_TESTS=${host_tests}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${host_targets}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${host_byproducts}
    INSTALL_COMMAND "")
