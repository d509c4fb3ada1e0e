# SPDX-License-Identifier: MIT
# The browser build (Qt 6 for WebAssembly): the page and its loader, the browser's storage for
# the working folder, and the fonts the settings dialog needs, which a page does not have.
target_sources(pellmoor PRIVATE src/app/browserfonts.cpp src/app/browserfonts.h)
target_sources(pellmoor_platform PRIVATE src/platform/browserstorage.cpp
    src/platform/browserstorage.h)

# Only the letters the forms show: the two fonts come to a few hundred kilobytes instead of
# about 15 MB, to some 25 kB. The forms are read again whenever they change.
find_program(PELLMOOR_PYFTSUBSET pyftsubset REQUIRED)
set(PELLMOOR_CHINESE_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH
    "Chinese font shipped with the browser build, cut to the forms' letters")
set(PELLMOOR_EMOJI_FONT /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf CACHE FILEPATH
    "Colour emoji font shipped with the browser build, cut to the forms' letters")
set(_fonts ${CMAKE_CURRENT_BINARY_DIR}/browser-fonts)
set(_forms ${CMAKE_CURRENT_SOURCE_DIR}/forms/mainwindow.ui
    ${CMAKE_CURRENT_SOURCE_DIR}/forms/seting_windows.ui)
add_custom_command(
    OUTPUT ${_fonts}/chinese.ttf ${_fonts}/emoji.ttf
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${_fonts}/letters.txt "-DFORMS=${_forms}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/FormLetters.cmake
    COMMAND ${PELLMOOR_PYFTSUBSET} ${PELLMOOR_CHINESE_FONT} --font-number=0
            --text-file=${_fonts}/letters.txt --output-file=${_fonts}/chinese.ttf
    COMMAND ${PELLMOOR_PYFTSUBSET} ${PELLMOOR_EMOJI_FONT}
            --text-file=${_fonts}/letters.txt --output-file=${_fonts}/emoji.ttf
    DEPENDS ${_forms} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/FormLetters.cmake
    VERBATIM)
qt_add_resources(Pellmoor browser_fonts PREFIX /fonts BASE ${_fonts}
    FILES ${_fonts}/chinese.ttf ${_fonts}/emoji.ttf)

# The game's folder in IndexedDB, mounted and read in before main() runs.
target_link_options(Pellmoor PRIVATE "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/browserstorage.js" -lidbfs.js)
set_property(TARGET Pellmoor APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/browserstorage.js)
# The page (Pellmoor.html), the loader (qtloader.js) and the logo it shows while loading.
qt_finalize_target(Pellmoor)
