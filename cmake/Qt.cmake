# SPDX-License-Identifier: MIT
# The one place that picks the Qt major version. Everything else links the versionless Qt::
# targets, which Qt 5.15 and Qt 6 both provide, and asks for further modules with
# pellmoor_find_qt().
set(PELLMOOR_QT_MAJOR 5 CACHE STRING "Qt major version to build against (5 or 6)")
set_property(CACHE PELLMOOR_QT_MAJOR PROPERTY STRINGS 5 6)
if(PELLMOOR_QT_MAJOR STREQUAL "5")
    set(_pellmoor_qt_minimum 5.15)
elseif(PELLMOOR_QT_MAJOR STREQUAL "6")
    set(_pellmoor_qt_minimum 6.4)
else()
    message(FATAL_ERROR "PELLMOOR_QT_MAJOR must be 5 or 6, not '${PELLMOOR_QT_MAJOR}'")
endif()

# pellmoor_find_qt(<module>...): finds Qt modules of the chosen major version.
macro(pellmoor_find_qt)
    find_package(Qt${PELLMOOR_QT_MAJOR} ${_pellmoor_qt_minimum} REQUIRED COMPONENTS ${ARGN})
endmacro()

pellmoor_find_qt(Core Gui Widgets)

# uic 6 writes a form's signal-slot connections as function-pointer connects, which do not
# compile for an overloaded slot such as QLabel::setNum; string connections compile under
# both and connect exactly as the form says. uic 5 knows no such option and writes strings.
if(PELLMOOR_QT_MAJOR STREQUAL "6")
    set(PELLMOOR_AUTOUIC_OPTIONS --connections string)
else()
    set(PELLMOOR_AUTOUIC_OPTIONS "")
endif()
