# SPDX-License-Identifier: MIT
# cmake -DOUTPUT=<file> -DFORMS=<form;...> -P FormLetters.cmake: writes the texts of the forms'
# <string> elements to OUTPUT, the letters the browser build's fonts must keep.
set(_letters "")
foreach(_form IN LISTS FORMS)
    file(READ ${_form} _content)
    # A semicolon would split CMake's list of matches; the letter is in every font anyway.
    string(REPLACE ";" " " _content "${_content}")
    string(REGEX MATCHALL "<string>[^<]*</string>" _strings "${_content}")
    foreach(_string IN LISTS _strings)
        string(REGEX REPLACE "</?string>" "" _string "${_string}")
        string(APPEND _letters "${_string}\n")
    endforeach()
endforeach()
file(WRITE ${OUTPUT} "${_letters}")
