# SPDX-License-Identifier: MIT
# The Windows game is one folder that runs from wherever it is put: the program, the Qt
# libraries, the plug-ins it loads (the Windows platform, the JPEG reader for the backgrounds,
# the native widget style) and the MinGW runtime. Qt finds the plug-ins through the qt.conf
# compiled into the program (resources/windows), which names this folder and no other.
# A stripped install (the installer's and the zip's) strips the libraries too.

# Plug-in targets of Qt, each with the folder Qt looks in for its kind.
set(_pellmoor_plugins platforms:QWindowsIntegrationPlugin imageformats:QJpegPlugin
                      styles:QWindowsVistaStylePlugin)
# The MinGW runtime that the program and Qt link against, from the compiler's own folders.
set(_pellmoor_runtime "")
foreach(_dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
                    OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${_dll} is")
    endif()
    list(APPEND _pellmoor_runtime ${_path})
endforeach()

install(TARGETS Pellmoor RUNTIME DESTINATION .)
set(_pellmoor_installed "")
foreach(_module Core Gui Widgets)
    install(FILES $<TARGET_FILE:Qt5::${_module}> DESTINATION .)
    list(APPEND _pellmoor_installed "$<TARGET_FILE_NAME:Qt5::${_module}>")
endforeach()
foreach(_plugin ${_pellmoor_plugins})
    string(REPLACE ":" ";" _plugin "${_plugin}")
    list(GET _plugin 0 _kind)
    list(GET _plugin 1 _target)
    if(NOT TARGET Qt5::${_target})
        message(FATAL_ERROR "Qt for Windows lacks the plug-in ${_target} (${_kind})")
    endif()
    install(FILES $<TARGET_FILE:Qt5::${_target}> DESTINATION ${_kind})
    list(APPEND _pellmoor_installed "${_kind}/$<TARGET_FILE_NAME:Qt5::${_target}>")
endforeach()
foreach(_path ${_pellmoor_runtime})
    install(FILES ${_path} DESTINATION .)
    get_filename_component(_name ${_path} NAME)
    list(APPEND _pellmoor_installed ${_name})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

# install(FILES) leaves stripping to us; install(TARGETS) strips the program itself.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(_file ${_pellmoor_installed})
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${_file}\"
                            RESULT_VARIABLE _result)
            if(NOT _result EQUAL 0)
                message(FATAL_ERROR \"strip failed on \${_file}: \${_result}\")
            endif()
        endforeach()
    endif()")

# The build folder runs like the installed one: the same libraries and plug-ins go beside the
# program there, and the offscreen platform for the tests that start it headless.
set(_pellmoor_copies "")
foreach(_module Core Gui Widgets)
    list(APPEND _pellmoor_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different
         $<TARGET_FILE:Qt5::${_module}> $<TARGET_FILE_DIR:Pellmoor>)
endforeach()
foreach(_plugin ${_pellmoor_plugins} platforms:QOffscreenIntegrationPlugin)
    string(REPLACE ":" ";" _plugin "${_plugin}")
    list(GET _plugin 0 _kind)
    list(GET _plugin 1 _target)
    list(APPEND _pellmoor_copies
         COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:Pellmoor>/${_kind}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt5::${_target}>
                 $<TARGET_FILE_DIR:Pellmoor>/${_kind})
endforeach()
foreach(_path ${_pellmoor_runtime})
    list(APPEND _pellmoor_copies
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_path} $<TARGET_FILE_DIR:Pellmoor>)
endforeach()
add_custom_command(TARGET Pellmoor POST_BUILD ${_pellmoor_copies} VERBATIM)
