# SPDX-License-Identifier: MIT
# `cpack` in a Windows build makes a 64-bit NSIS installer and a zip of the game's folder:
# Pellmoor-<version>-win64.exe and Pellmoor-<version>-win64.zip. The zip holds one folder that
# runs from wherever it is unpacked. The installer comes from our own template
# (packaging/windows/NSIS.template.in), which CPack finds before its own.
set(CPACK_GENERATOR NSIS ZIP)
# The NSIS names below ($PROGRAMFILES64) go to CPack as written.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Pellmoor)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Pellmoor)

# A 64-bit game goes under the 64-bit Program Files (the template is a 64-bit installer, so
# its registry entries are in the 64-bit view).
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Pellmoor)
set(CPACK_NSIS_DISPLAY_NAME Pellmoor)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/icon/bitbug_favicon.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/icon/bitbug_favicon.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME Pellmoor.exe)
set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
set(CPACK_NSIS_HELP_LINK ${CPACK_PACKAGE_HOMEPAGE_URL})

# The installer's version block wants four numbers; the copyright line is the licence's own.
string(REPLACE "." ";" _pellmoor_version "${PROJECT_VERSION}.0.0.0")
list(SUBLIST _pellmoor_version 0 4 _pellmoor_version)
string(REPLACE ";" "." CPACK_PELLMOOR_VERSION_QUAD "${_pellmoor_version}")
file(STRINGS ${CPACK_RESOURCE_FILE_LICENSE} CPACK_PELLMOOR_COPYRIGHT REGEX "^Copyright "
     LIMIT_COUNT 1)
if(NOT CPACK_PELLMOOR_COPYRIGHT)
    message(FATAL_ERROR "${CPACK_RESOURCE_FILE_LICENSE} has no copyright line")
endif()

include(CPack)
