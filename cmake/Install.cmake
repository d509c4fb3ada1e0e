# SPDX-License-Identifier: MIT
# Installs the game where Linux desktops look for it: the program, the menu entry, the
# software-centre metadata and the icon in every usual size of the hicolor theme.
include(GNUInstallDirs)

include(${PROJECT_SOURCE_DIR}/packaging/appid.cmake)

# The icons are scaled from the emoji picture at build time, so they always match it.
add_executable(pellmoor_iconscale packaging/iconscale.cpp)
target_link_libraries(pellmoor_iconscale PRIVATE Qt::Gui)

set(PELLMOOR_ICON_DIR ${PROJECT_BINARY_DIR}/icons/hicolor)
set(_pellmoor_icon_source ${PROJECT_SOURCE_DIR}/resources/icon/huaji.png)
set(_pellmoor_icons "")
foreach(_size ${PELLMOOR_ICON_SIZES})
    list(APPEND _pellmoor_icons ${PELLMOOR_ICON_DIR}/${_size}x${_size}/apps/${PELLMOOR_APP_ID}.png)
endforeach()
add_custom_command(
    OUTPUT ${_pellmoor_icons}
    COMMAND pellmoor_iconscale ${_pellmoor_icon_source} ${PELLMOOR_ICON_DIR} ${PELLMOOR_APP_ID}
            ${PELLMOOR_ICON_SIZES}
    DEPENDS pellmoor_iconscale ${_pellmoor_icon_source}
    COMMENT "Scaling the emoji picture to the desktop icon sizes"
    VERBATIM)
add_custom_target(pellmoor_icons ALL DEPENDS ${_pellmoor_icons})

install(TARGETS Pellmoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PELLMOOR_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PELLMOOR_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_size ${PELLMOOR_ICON_SIZES})
    install(FILES ${PELLMOOR_ICON_DIR}/${_size}x${_size}/apps/${PELLMOOR_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
# Where Debian expects a package's licence (the package is named pellmoor).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pellmoor
        RENAME copyright)
