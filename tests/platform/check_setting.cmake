# SPDX-License-Identifier: MIT
# Configures the plug-in directory setting with each value below, for a Windows and for a
# Linux target, and checks the literal the program would be compiled with, or that the
# configuration stops with a message naming the setting.

# expect(<value> <windows> <literal or FATAL>)
function(expect value windows wanted)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DMODULE=${MODULE} -DVALUE=${value} -DWINDOWS=${windows}
                -P ${PROBE}
        RESULT_VARIABLE result ERROR_VARIABLE output)
    if(wanted STREQUAL "FATAL")
        set(ok FALSE)
        if(NOT result EQUAL 0 AND output MATCHES "PELLMOOR_PLUGIN_DIR is .*must be an absolute")
            set(ok TRUE)
        endif()
    else()
        set(ok FALSE)
        if(result EQUAL 0 AND output STREQUAL "literal=${wanted}\n")
            set(ok TRUE)
        endif()
    endif()
    if(NOT ok)
        message(SEND_ERROR "[${value}] windows=${windows}: wanted ${wanted}, got (${result}) "
                           "${output}")
    endif()
endfunction()

# Windows targets: the drive forms a builder types, with either slash, and network shares.
expect([[C:\Qt\5.15\plugins]] ON [["C:/Qt/5.15/plugins"]])
expect([[C:/Qt/5.15/plugins]] ON [["C:/Qt/5.15/plugins"]])
expect([[d:\Qt plugins\ü]] ON [["d:/Qt plugins/ü"]])
expect([[\\build-host\share\plugins]] ON [["//build-host/share/plugins"]])
expect("" ON [[""]])
# Relative, or resolved against the current drive or its current folder.
expect([[plugins]] ON FATAL)
expect([[..\plugins]] ON FATAL)
expect([[\Qt\plugins]] ON FATAL)
expect([[/usr/lib/qt5/plugins]] ON FATAL)
expect([[C:Qt\plugins]] ON FATAL)
expect([[C:]] ON FATAL)
expect([[\\]] ON FATAL)

# Other targets: a path from the root, byte for byte, backslashes and quotes included.
expect([[/usr/lib/x86_64-linux-gnu/qt5/plugins]] OFF [["/usr/lib/x86_64-linux-gnu/qt5/plugins"]])
expect([[/opt/odd\name "q"]] OFF [["/opt/odd\\name \"q\""]])
expect("" OFF [[""]])
expect([[plugins]] OFF FATAL)
expect([[./plugins]] OFF FATAL)
expect([[~/plugins]] OFF FATAL)
expect([[C:\Qt\5.15\plugins]] OFF FATAL)
expect([[C:/Qt/5.15/plugins]] OFF FATAL)
