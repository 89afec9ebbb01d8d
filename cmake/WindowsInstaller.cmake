# The Windows installer, poramina-VERSION-x64.msi in package/ (the "msi" target), built by wixl
# from packaging/windows/poramina.wxs.in. The "msi-upgrade-test" target makes the same installer
# at a higher version, PORAMINA_UPGRADE_TEST_VERSION, with the programs built again to carry that
# version, in upgrade-test/: the installer test installs it over the real one.

# The same for every version: it is how Windows Installer knows an older poramina to replace.
set(PORAMINA_MSI_UPGRADE_CODE 7F875C0C-68B4-41F9-A4C5-2D615CA688A8)
math(EXPR next_patch "${PROJECT_VERSION_PATCH} + 1")
set(PORAMINA_UPGRADE_TEST_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${next_patch}
    CACHE STRING "The version of the installer that the installer test upgrades to")
if(NOT PORAMINA_UPGRADE_TEST_VERSION VERSION_GREATER PROJECT_VERSION)
    message(FATAL_ERROR "PORAMINA_UPGRADE_TEST_VERSION (${PORAMINA_UPGRADE_TEST_VERSION}) must be "
                        "higher than the version ${PROJECT_VERSION}")
endif()

find_program(PORAMINA_WIXL wixl)
# What the programs link, found again in this folder for their copies.
find_package(Threads REQUIRED)

# The licence in the form Notepad reads on every Windows, CR LF.
set(licence_txt ${CMAKE_BINARY_DIR}/LICENSE.txt)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${licence_txt}.new "${text}")
file(COPY_FILE ${licence_txt}.new ${licence_txt} ONLY_IF_DIFFERENT)
file(REMOVE ${licence_txt}.new)

# The installer of VERSION, with the two programs in PROGRAM_DIR, as OUTPUT; built by TARGET.
# wixl 0.101 takes only relative source paths, which it looks up from the folder it runs in: so
# it runs in the build folder.
function(poramina_msi target version program_dir output)
    poramina_version_numbers(${version} v)
    set(msi_version ${v_MAJOR}.${v_MINOR}.${v_PATCH})
    string(UUID msi_product_code NAMESPACE ${PORAMINA_MSI_UPGRADE_CODE}
           NAME "poramina ${msi_version} x64" TYPE SHA1 UPPER)
    set(msi_upgrade_code ${PORAMINA_MSI_UPGRADE_CODE})
    set(msi_copyright ${PORAMINA_COPYRIGHT})
    file(RELATIVE_PATH msi_program_dir ${CMAKE_BINARY_DIR} ${program_dir})
    file(RELATIVE_PATH msi_icon ${CMAKE_BINARY_DIR} ${PORAMINA_RESOURCES}/poramina.ico)
    set(msi_layout bin/dragon.pzl)
    set(msi_readme README.txt)
    set(msi_licence LICENSE.txt)
    set(source ${CMAKE_BINARY_DIR}/${target}/poramina.wxs)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/poramina.wxs.in ${source} @ONLY)
    if(NOT PORAMINA_WIXL)
        add_custom_target(${target}
            COMMAND ${CMAKE_COMMAND} -E echo "no wixl: install the packages wixl and msitools"
            COMMAND ${CMAKE_COMMAND} -E false)
        return()
    endif()
    # Written under another name first, so that a failed build leaves no installer behind.
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
        COMMAND ${CMAKE_COMMAND} -E remove -f ${output}.part
        COMMAND ${PORAMINA_WIXL} -a x64 -o ${output}.part ${source}
        COMMAND ${CMAKE_COMMAND} -E rename ${output}.part ${output}
        DEPENDS ${source} ${program_dir}/poramina.exe ${program_dir}/poramina-deal.exe
                ${CMAKE_BINARY_DIR}/bin/dragon.pzl ${CMAKE_BINARY_DIR}/README.txt ${licence_txt}
                ${PORAMINA_RESOURCES}/poramina.ico
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        COMMENT "Building ${output}"
        VERBATIM)
    add_custom_target(${target} DEPENDS ${output})
endfunction()

# A program of this build made again from the same sources and settings with another version.
function(poramina_program_at_version target original version dir)
    get_target_property(sources ${original} SOURCES)
    get_target_property(source_dir ${original} SOURCE_DIR)
    get_target_property(definitions ${original} COMPILE_DEFINITIONS)
    get_target_property(libraries ${original} LINK_LIBRARIES)
    get_target_property(options ${original} LINK_OPTIONS)
    get_target_property(output_name ${original} OUTPUT_NAME)
    get_target_property(win32 ${original} WIN32_EXECUTABLE)
    if(NOT output_name)
        set(output_name ${original})
    endif()
    set(files)
    foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<TARGET_OBJECTS:")
            continue() # the resources, which are made again below
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
        list(APPEND files ${source})
    endforeach()
    # The version line of --version at this version too: the library's own object for it is then
    # not linked in.
    list(APPEND files ${PROJECT_SOURCE_DIR}/src/model/Version.cpp)
    add_executable(${target} EXCLUDE_FROM_ALL ${files} $<TARGET_OBJECTS:${target}_resources>)
    target_compile_definitions(${target} PRIVATE PORAMINA_VERSION="${version}")
    if(win32)
        set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
    if(definitions)
        target_compile_definitions(${target} PRIVATE ${definitions})
    endif()
    if(libraries)
        target_link_libraries(${target} PRIVATE ${libraries})
    endif()
    if(options)
        target_link_options(${target} PRIVATE ${options})
    endif()
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output_name}
                          RUNTIME_OUTPUT_DIRECTORY ${dir})
endfunction()

poramina_msi(msi ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/bin
             ${CMAKE_BINARY_DIR}/package/poramina-${PROJECT_VERSION}-x64.msi)
add_dependencies(msi poramina poramina-deal dragon_layout)

set(next_dir ${CMAKE_BINARY_DIR}/upgrade-test)
poramina_windows_resources(poramina_next_resources poramina ${PORAMINA_UPGRADE_TEST_VERSION}
                           "${PORAMINA_GAME_DESCRIPTION}" GAME)
poramina_windows_resources(poramina-deal_next_resources poramina-deal
                           ${PORAMINA_UPGRADE_TEST_VERSION} "${PORAMINA_DEAL_DESCRIPTION}")
poramina_program_at_version(poramina_next poramina ${PORAMINA_UPGRADE_TEST_VERSION} ${next_dir}/bin)
poramina_program_at_version(poramina-deal_next poramina-deal ${PORAMINA_UPGRADE_TEST_VERSION}
                            ${next_dir}/bin)
poramina_msi(msi-upgrade-test ${PORAMINA_UPGRADE_TEST_VERSION} ${next_dir}/bin
             ${next_dir}/poramina-${PORAMINA_UPGRADE_TEST_VERSION}-x64.msi)
add_dependencies(msi-upgrade-test poramina_next poramina-deal_next dragon_layout)
