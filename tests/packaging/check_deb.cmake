# SPDX-License-Identifier: MIT
# Builds the Debian package of the current build into a temporary folder, unpacks it and
# checks that the program, the menu entry, the metadata and the icons are where menus and
# software centres look, and that the package depends on the Qt libraries and the fonts.

if(NOT DPKG_DEB OR NOT EXISTS "${DPKG_DEB}")
    message(FATAL_ERROR "missing tool: install the Debian package dpkg")
endif()

string(RANDOM LENGTH 12 suffix)
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
    set(tmp /tmp)
endif()
set(work "${tmp}/pellmoor-deb-${suffix}")
file(MAKE_DIRECTORY "${work}")

function(fail message)
    file(REMOVE_RECURSE "${work}")
    message(FATAL_ERROR "${message}")
endfunction()

execute_process(COMMAND "${CPACK}" -G DEB --config "${CPACK_CONFIG}" -B "${work}/out"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs "${work}/out/*.deb")
list(LENGTH debs count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
    fail("cpack built ${count} packages (exit ${result}):\n${out}${err}")
endif()

execute_process(COMMAND "${DPKG_DEB}" -x "${debs}" "${work}/root" RESULT_VARIABLE result
                ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    fail("dpkg-deb -x failed: ${err}")
endif()
execute_process(COMMAND "${DPKG_DEB}" -c "${debs}" OUTPUT_VARIABLE listing)
execute_process(COMMAND "${DPKG_DEB}" -f "${debs}" Package Depends OUTPUT_VARIABLE control)

# Nothing may land outside /usr, such as a build machine's own prefix.
string(REGEX MATCHALL "[^\n]+" entries "${listing}")
foreach(entry ${entries})
    if(NOT entry MATCHES " \\./(usr/.*)?$")
        fail("package file outside /usr: ${entry}")
    endif()
endforeach()

if(NOT listing MATCHES "\n-rwxr-xr-x [^\n]* \\./usr/bin/Pellmoor\n")
    fail("usr/bin/Pellmoor missing or not executable:\n${listing}")
endif()

set(desktop "${work}/root/usr/share/applications/${APP_ID}.desktop")
set(metainfo "${work}/root/usr/share/metainfo/${APP_ID}.metainfo.xml")
foreach(file "${desktop}" "${metainfo}" "${work}/root/usr/share/doc/pellmoor/copyright")
    if(NOT EXISTS "${file}")
        fail("missing from the package: ${file}")
    endif()
endforeach()

# The menu starts the entry's Exec program from PATH; it must be the packaged one.
file(STRINGS "${desktop}" exec_lines REGEX "^Exec=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" program "${exec_lines}")
if(NOT EXISTS "${work}/root/usr/bin/${program}")
    fail("the menu entry starts '${program}', which is not in usr/bin")
endif()

# Each icon is a PNG of exactly its theme size; the size sits in the IHDR chunk.
foreach(size ${ICON_SIZES})
    set(icon "${work}/root/usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
    if(NOT EXISTS "${icon}")
        fail("missing icon ${icon}")
    endif()
    file(READ "${icon}" signature LIMIT 8 HEX)
    file(READ "${icon}" header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${header}" 0 8 width_hex)
    string(SUBSTRING "${header}" 8 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
        fail("${icon} is ${width} x ${height}, expected a ${size} x ${size} PNG")
    endif()
endforeach()

if(NOT control MATCHES "Package: pellmoor\n")
    fail("unexpected package name:\n${control}")
endif()
# The Qt libraries are those of the major version the program was built against, and only
# those: a program linked against both would crash at start.
if(QT_MAJOR STREQUAL "6")
    set(qt_packages libqt6core6 libqt6gui6 libqt6widgets6)
    set(other_qt libqt5core5a)
else()
    set(qt_packages libqt5core5a libqt5gui5 libqt5widgets5)
    set(other_qt libqt6core6)
endif()
foreach(dependency ${qt_packages} fonts-wqy-microhei fonts-noto-color-emoji)
    if(NOT control MATCHES "Depends:.*[ ,|]${dependency}([ ,(|]|\n|$)")
        fail("Depends does not name ${dependency}:\n${control}")
    endif()
endforeach()
if(control MATCHES "Depends:.*[ ,|]${other_qt}([ ,(|]|\n|$)")
    fail("Depends names ${other_qt}, a Qt the program was not built against:\n${control}")
endif()

file(REMOVE_RECURSE "${work}")
