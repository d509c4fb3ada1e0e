# SPDX-License-Identifier: MIT
# Installs the game where Linux desktops look for it: the program, the menu entry, the
# software-centre metadata, the icon in every usual size of the hicolor theme, the manual
# page and the change log. On Windows the game is one folder instead (InstallWindows.cmake).
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/InstallWindows.cmake)
    return()
endif()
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

install(TARGETS Pellmoor RUNTIME DESTINATION ${PELLMOOR_INSTALL_BINDIR})
# A stripped install, such as the package's, also drops the compilers' version notes, as
# Debian's own package tools do; a plain install keeps the program as it was built.
if(UNIX AND NOT APPLE AND CMAKE_OBJCOPY)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            set(_program \"${PELLMOOR_INSTALL_BINDIR}/$<TARGET_FILE_NAME:Pellmoor>\")
            if(NOT IS_ABSOLUTE \"\${_program}\")
                set(_program \"\${CMAKE_INSTALL_PREFIX}/\${_program}\")
            endif()
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                    \"\$ENV{DESTDIR}\${_program}\" RESULT_VARIABLE _result)
            if(NOT _result EQUAL 0)
                message(FATAL_ERROR \"objcopy failed on \${_program}: \${_result}\")
            endif()
        endif()")
endif()
install(FILES ${PELLMOOR_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PELLMOOR_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_size ${PELLMOOR_ICON_SIZES})
    install(FILES ${PELLMOOR_ICON_DIR}/${_size}x${_size}/apps/${PELLMOOR_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
# Where Debian expects a package's licence (the package is named pellmoor).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pellmoor
        RENAME copyright)
# lintian's notes on tags it reports wrongly for this package, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pellmoor.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME pellmoor)

# Debian wants the manual page and the change log compressed with gzip -9n (no name or time
# stamp inside, so the same sources always give the same bytes).
if(UNIX)
    find_program(PELLMOOR_GZIP gzip)
    if(NOT PELLMOOR_GZIP)
        message(FATAL_ERROR "gzip is needed to compress the manual page and the change log")
    endif()
    set(_pellmoor_doc_dir ${PROJECT_BINARY_DIR}/doc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/Pellmoor.6.in ${_pellmoor_doc_dir}/Pellmoor.6
                   @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${_pellmoor_doc_dir}/changelog
                   COPYONLY)
    add_custom_command(
        OUTPUT ${_pellmoor_doc_dir}/Pellmoor.6.gz ${_pellmoor_doc_dir}/changelog.gz
        COMMAND ${PELLMOOR_GZIP} -9nkf Pellmoor.6 changelog
        DEPENDS ${_pellmoor_doc_dir}/Pellmoor.6 ${_pellmoor_doc_dir}/changelog
        WORKING_DIRECTORY ${_pellmoor_doc_dir}
        COMMENT "Compressing the manual page and the change log"
        VERBATIM)
    add_custom_target(pellmoor_docs ALL DEPENDS ${_pellmoor_doc_dir}/Pellmoor.6.gz
                                                ${_pellmoor_doc_dir}/changelog.gz)
    # The program is a game, so its page is in section 6 and named exactly like it.
    install(FILES ${_pellmoor_doc_dir}/Pellmoor.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    # A package with no separate upstream: its one change log is the Debian change log.
    install(FILES ${_pellmoor_doc_dir}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pellmoor)
endif()
