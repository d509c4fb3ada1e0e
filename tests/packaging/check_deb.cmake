# SPDX-License-Identifier: MIT
# Builds the Debian package of the current build into a temporary folder, unpacks it and
# checks that the program, the menu entry, the metadata and the icons are where menus and
# software centres look, that the manual page and the change log are where Debian wants them,
# that the file is named as Debian's tools expect, and that the package depends on the Qt
# libraries and the fonts.

if(NOT DPKG_DEB OR NOT EXISTS "${DPKG_DEB}")
    message(FATAL_ERROR "missing tool: install the Debian package dpkg")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/packagework.cmake)
pellmoor_work_folder(deb)
pellmoor_build_deb()

# Debian's tools expect <package>_<version>_<architecture>.deb, the version being the game's.
execute_process(COMMAND "${DPKG_DEB}" -f "${debs}" Version OUTPUT_VARIABLE version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND "${DPKG_DEB}" -f "${debs}" Architecture OUTPUT_VARIABLE architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(deb_name "${debs}" NAME)
if(NOT "${version}" STREQUAL "${VERSION}"
   OR NOT deb_name STREQUAL "pellmoor_${VERSION}_${architecture}.deb")
    fail("package ${deb_name} has version '${version}', expected pellmoor_${VERSION}_<arch>.deb")
endif()

execute_process(COMMAND "${DPKG_DEB}" -x "${debs}" "${work}/root" RESULT_VARIABLE result
                ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    fail("dpkg-deb -x failed: ${err}")
endif()
execute_process(COMMAND "${DPKG_DEB}" -c "${debs}" OUTPUT_VARIABLE listing)
execute_process(COMMAND "${DPKG_DEB}" -f "${debs}" Package Depends Recommends
                OUTPUT_VARIABLE control)

# Nothing may land outside /usr, such as a build machine's own prefix.
string(REGEX MATCHALL "[^\n]+" entries "${listing}")
foreach(entry ${entries})
    if(NOT entry MATCHES " \\./(usr/.*)?$")
        fail("package file outside /usr: ${entry}")
    endif()
endforeach()

# Debian keeps games in /usr/games.
if(NOT listing MATCHES "\n-rwxr-xr-x [^\n]* \\./usr/games/Pellmoor\n")
    fail("usr/games/Pellmoor missing or not executable:\n${listing}")
endif()

pellmoor_check_installed("${work}/root/usr" games)
if(NOT EXISTS "${work}/root/usr/share/doc/pellmoor/copyright")
    fail("the package has no usr/share/doc/pellmoor/copyright")
endif()

# Each icon is a PNG of exactly its theme size; the size sits in the IHDR chunk.
foreach(size ${ICON_SIZES})
    set(icon "${work}/root/usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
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
    set(wayland_plugin qt6-wayland)
else()
    set(qt_packages libqt5core5a libqt5gui5 libqt5widgets5)
    set(other_qt libqt6core6)
    set(wayland_plugin qtwayland5)
endif()
foreach(dependency ${qt_packages} fonts-wqy-microhei fonts-noto-color-emoji)
    if(NOT control MATCHES "Depends:.*[ ,|]${dependency}([ ,(|]|\n|$)")
        fail("Depends does not name ${dependency}:\n${control}")
    endif()
endforeach()
if(control MATCHES "Depends:.*[ ,|]${other_qt}([ ,(|]|\n|$)")
    fail("Depends names ${other_qt}, a Qt the program was not built against:\n${control}")
endif()
# A Wayland session runs the game natively only with Qt's Wayland platform plug-in.
if(NOT control MATCHES "\nRecommends: ${wayland_plugin}(\n|$)")
    fail("Recommends does not name ${wayland_plugin}:\n${control}")
endif()

file(REMOVE_RECURSE "${work}")
