# The web build with Debian's emscripten: the game as WebAssembly in a static site
# (build/site/), its layout made by the host-built make-layout, its tests run under node.

# emcc's JavaScript optimizer needs acorn, which Debian keeps where node does not look by
# itself. Every compile and link gets the path.
set(PORAMINA_NODE_PATH /usr/share/nodejs CACHE PATH "Where emcc's node finds acorn")
set(node_env ${CMAKE_COMMAND} -E env NODE_PATH=${PORAMINA_NODE_PATH})
set(CMAKE_CXX_COMPILER_LAUNCHER ${node_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${node_env})

# emcmake names node with --experimental-wasm-threads as the emulator, an option node 20 refuses;
# and node 20's fetch cannot take the path that the loader hands it for the .wasm, so the loader
# is made to read the file instead.
find_program(PORAMINA_NODE NAMES node nodejs REQUIRED)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR CMAKE_CROSSCOMPILING_EMULATOR MATCHES
                                        "experimental-wasm-threads")
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PORAMINA_NODE};--no-experimental-fetch
        CACHE STRING "How the tests' programs are run" FORCE)
endif()

# Pictures are made in the byte order of a canvas's image data, which the page shows as it stands.
add_compile_definitions(PORAMINA_RGBA_PIXELS)

# Exceptions are caught as on the desktop; Asyncify lets the page's boxes be awaited.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

include(${CMAKE_CURRENT_LIST_DIR}/HostTools.cmake)
