# SPDX-License-Identifier: MIT
# Validates the menu entry and the AppStream metadata, and checks that both, the icon name
# and the running program's desktop file name all use the one application id.

function(require_tool path package)
    if(NOT path OR NOT EXISTS "${path}")
        message(FATAL_ERROR "missing tool: install the Debian package ${package}")
    endif()
endfunction()

require_tool("${DESKTOP_FILE_VALIDATE}" desktop-file-utils)
require_tool("${APPSTREAMCLI}" appstream)

# desktop-file-validate exits 0 on mere warnings and hints; any message counts as a failure.
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${DESKTOP_FILE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate rejects ${DESKTOP_FILE}:\n${out}${err}")
endif()

# appstreamcli fails on errors and warnings; --no-net keeps it from fetching the screenshots.
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${METAINFO_FILE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli rejects ${METAINFO_FILE}:\n${out}${err}")
endif()

get_filename_component(desktop_name "${DESKTOP_FILE}" NAME)
get_filename_component(metainfo_name "${METAINFO_FILE}" NAME)
if(NOT desktop_name STREQUAL "${APP_ID}.desktop")
    message(FATAL_ERROR "menu entry named ${desktop_name}, expected ${APP_ID}.desktop")
endif()
if(NOT metainfo_name STREQUAL "${APP_ID}.metainfo.xml")
    message(FATAL_ERROR "metadata named ${metainfo_name}, expected ${APP_ID}.metainfo.xml")
endif()

file(STRINGS "${DESKTOP_FILE}" icon_lines REGEX "^Icon=")
if(NOT icon_lines STREQUAL "Icon=${APP_ID}")
    message(FATAL_ERROR "menu entry has '${icon_lines}', expected Icon=${APP_ID}")
endif()

file(READ "${METAINFO_FILE}" metainfo)
string(REGEX MATCH "<id>([^<]*)</id>" _ "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL APP_ID)
    message(FATAL_ERROR "metadata id is '${CMAKE_MATCH_1}', expected ${APP_ID}")
endif()
string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" _ "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL "${APP_ID}.desktop")
    message(FATAL_ERROR "metadata launches '${CMAKE_MATCH_1}', expected ${APP_ID}.desktop")
endif()

# Without the matching desktop file name the running window shows no icon on Wayland.
file(READ "${MAIN_SOURCE}" main_source)
string(FIND "${main_source}" "setDesktopFileName(\"${APP_ID}\")" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${MAIN_SOURCE} does not set the desktop file name ${APP_ID}")
endif()

# Every screenshot the software centre is pointed at is one committed under docs/.
string(REGEX MATCHALL "<image>[^<]*</image>" images "${metainfo}")
if(NOT images)
    message(FATAL_ERROR "metadata lists no screenshot")
endif()
foreach(image ${images})
    string(REGEX MATCH "/raw/branch/main/([^<]*)</image>" _ "${image}")
    if(NOT CMAKE_MATCH_1 OR NOT EXISTS "${SOURCE_DIR}/${CMAKE_MATCH_1}")
        message(FATAL_ERROR "screenshot ${image} is not a file of the repository")
    endif()
endforeach()

# The newest release named in the metadata and in the change log is the game's own version,
# made on the same day.
string(REGEX MATCH "<release version=\"([^\"]*)\" date=\"([0-9]+)-([0-9]+)-([0-9]+)\""
       _ "${metainfo}")
set(release_version "${CMAKE_MATCH_1}")
set(release_year "${CMAKE_MATCH_2}")
set(release_month "${CMAKE_MATCH_3}")
set(release_day "${CMAKE_MATCH_4}")
if(NOT release_version STREQUAL VERSION)
    message(FATAL_ERROR "newest release in the metadata is '${release_version}', "
                        "expected ${VERSION}")
endif()
file(STRINGS "${CHANGELOG}" changelog_lines)
list(GET changelog_lines 0 heading)
if(NOT heading MATCHES "^pellmoor \\(([^)]*)\\) ")
    message(FATAL_ERROR "change log begins with '${heading}', expected 'pellmoor (<version>) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "newest change log entry is '${CMAKE_MATCH_1}', expected ${VERSION}")
endif()
# The entry ends with the line " -- name <address>  weekday, DD Mon YYYY hh:mm:ss zone".
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR month_index "${release_month} - 1")
list(GET months ${month_index} month_name)
foreach(line ${changelog_lines})
    if(line MATCHES "^ -- [^<]+<[^>]+>  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9]+) ")
        set(entry_date "${CMAKE_MATCH_3}-${CMAKE_MATCH_2}-${CMAKE_MATCH_1}")
        break()
    endif()
endforeach()
if(NOT entry_date STREQUAL "${release_year}-${month_name}-${release_day}")
    message(FATAL_ERROR "newest change log entry dated '${entry_date}', the metadata's release "
                        "${release_year}-${month_name}-${release_day}")
endif()
