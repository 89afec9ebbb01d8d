# make-layout, first-picture, and the deal tool that a cross-built one is compared with, built for
# the machine that builds: a cross-built program may not run here.
include(ExternalProject)
set(host_dir ${CMAKE_BINARY_DIR}/host)
set(PORAMINA_HOST_MAKE_LAYOUT ${host_dir}/bin/make-layout)
set(PORAMINA_HOST_DEAL_TOOL ${host_dir}/bin/poramina-deal)
set(PORAMINA_HOST_FIRST_PICTURE ${host_dir}/bin/first-picture)
ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${host_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DPORAMINA_GUI=OFF -DPORAMINA_BENCH=OFF
               -DPORAMINA_TESTS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
                  --target make-layout first-picture poramina-deal
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${PORAMINA_HOST_MAKE_LAYOUT} ${PORAMINA_HOST_FIRST_PICTURE}
                     ${PORAMINA_HOST_DEAL_TOOL}
    INSTALL_COMMAND "")
