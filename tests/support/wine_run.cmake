# SPDX-License-Identifier: MIT
# Runs a Windows test program under Wine: `cmake -P wine_run.cmake -- <program> <args>...`,
# the emulator of a cross build for Windows. It fails when the program fails.
#
# Wine hands a Windows program none of the Unix QT_* variables; it hands WINEQT_* ones over as
# QT_*, so every QT_* variable of the test goes over that way. QT_QPA_FONTDIR is a folder, so
# it goes as the Windows path of the same folder (Wine's drive Z: is the Unix root). Qt on
# Windows logs to the debugger, which nobody reads here: QT_FORCE_STDERR_LOGGING sends it to
# stderr, where ctest shows it.
set(_args "")
set(_seen_separator FALSE)
math(EXPR _last "${CMAKE_ARGC} - 1")
foreach(_i RANGE 1 ${_last})
    if(_seen_separator)
        list(APPEND _args "${CMAKE_ARGV${_i}}")
    elseif(CMAKE_ARGV${_i} STREQUAL "--")
        set(_seen_separator TRUE)
    endif()
endforeach()
if(NOT _args)
    message(FATAL_ERROR "usage: cmake -P wine_run.cmake -- <program> [arguments...]")
endif()

find_program(_wine NAMES wine wine64 REQUIRED)

execute_process(COMMAND "${CMAKE_COMMAND}" -E environment OUTPUT_VARIABLE _environment)
string(REPLACE "\n" ";" _environment "${_environment}")
foreach(_line ${_environment})
    if(_line MATCHES "^QT_([A-Za-z0-9_]+)=(.*)$")
        set(_name "${CMAKE_MATCH_1}")
        set(_value "${CMAKE_MATCH_2}")
        if(_name STREQUAL "QPA_FONTDIR" AND _value MATCHES "^/")
            string(REPLACE "/" "\\" _value "Z:${_value}")
        endif()
        set(ENV{WINEQT_${_name}} "${_value}")
    endif()
endforeach()
set(ENV{WINEQT_FORCE_STDERR_LOGGING} 1)
# PELLMOOR_WINE_PATH: Unix folders, separated by ":", where the program finds its DLLs.
if(DEFINED ENV{PELLMOOR_WINE_PATH})
    string(REPLACE ":" ";" _dirs "$ENV{PELLMOOR_WINE_PATH}")
    set(_wine_path "")
    foreach(_dir ${_dirs})
        string(REPLACE "/" "\\" _dir "Z:${_dir}")
        list(APPEND _wine_path "${_dir}")
    endforeach()
    set(ENV{WINEPATH} "${_wine_path}")
endif()
if(NOT DEFINED ENV{WINEDEBUG})
    set(ENV{WINEDEBUG} -all)
endif()
# No dialogs offering to download Wine's .NET and HTML engines, which nothing here uses.
if(NOT DEFINED ENV{WINEDLLOVERRIDES})
    set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
endif()

# The first Wine program of a session starts the Wine server and Wine's own system programs
# (services, the desktop, device drivers), and they keep its standard output and error open
# until the last Wine program of the prefix has ended. Were that program the test, ctest would
# wait for the end of its output long after it passed, until every other test running in the
# prefix had finished too. So wineboot starts them first, writing to no pipe of ours; when they
# already run it only checks the prefix.
execute_process(COMMAND "${_wine}" wineboot OUTPUT_FILE /dev/null ERROR_FILE /dev/null)

execute_process(COMMAND "${_wine}" ${_args} RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${_args} under Wine failed: ${_result}")
endif()
