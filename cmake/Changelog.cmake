# Reads CHANGELOG.md, whose sections start with "## VERSION (YYYY-MM-DD)" followed by "- " items,
# into what the packages need: the release date of this version (PORAMINA_RELEASE_DATE), the
# AppStream releases (PORAMINA_METAINFO_RELEASES) and the Debian changelog
# (PORAMINA_DEBIAN_CHANGELOG). The newest section must be this version.
set(changelog_file ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_file})
file(STRINGS ${changelog_file} changelog_lines ENCODING UTF-8)

set(PORAMINA_METAINFO_RELEASES "")
set(PORAMINA_DEBIAN_CHANGELOG "")
set(release_version "")
set(release_items "")

function(poramina_close_release)
    if(release_version STREQUAL "")
        return()
    endif()
    string(APPEND PORAMINA_METAINFO_RELEASES
           "    <release version=\"${release_version}\" date=\"${release_date}\"/>\n")
    string(REPLACE "-" ";" ymd "${release_date}")
    list(GET ymd 0 year)
    list(GET ymd 1 month)
    list(GET ymd 2 day)
    # A fixed time of day: the changelog names days, and the package must not depend on the clock.
    execute_process(COMMAND date -u -R -d "${year}-${month}-${day} 12:00:00"
                    OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(APPEND PORAMINA_DEBIAN_CHANGELOG
           "poramina (${release_version}) unstable; urgency=medium\n\n${release_items}\n"
           " -- the poramina developers <poramina@example.org>  ${stamp}\n\n")
    set(PORAMINA_METAINFO_RELEASES "${PORAMINA_METAINFO_RELEASES}" PARENT_SCOPE)
    set(PORAMINA_DEBIAN_CHANGELOG "${PORAMINA_DEBIAN_CHANGELOG}" PARENT_SCOPE)
endfunction()

foreach(line IN LISTS changelog_lines)
    if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
        poramina_close_release()
        set(release_version ${CMAKE_MATCH_1})
        set(release_date ${CMAKE_MATCH_2})
        set(release_items "")
        if(NOT DEFINED PORAMINA_RELEASE_DATE)
            if(NOT release_version VERSION_EQUAL PROJECT_VERSION)
                message(FATAL_ERROR "CHANGELOG.md starts with ${release_version}, not the "
                                    "project's version ${PROJECT_VERSION}")
            endif()
            set(PORAMINA_RELEASE_DATE ${release_date})
        endif()
    elseif(NOT release_version STREQUAL "" AND line MATCHES "^- (.*)$")
        string(APPEND release_items "  * ${CMAKE_MATCH_1}\n")
    elseif(NOT release_version STREQUAL "" AND line MATCHES "^  +(.*)$")
        string(APPEND release_items "    ${CMAKE_MATCH_1}\n")
    endif()
endforeach()
poramina_close_release()
if(NOT DEFINED PORAMINA_RELEASE_DATE)
    message(FATAL_ERROR "CHANGELOG.md has no section \"## ${PROJECT_VERSION} (YYYY-MM-DD)\"")
endif()
