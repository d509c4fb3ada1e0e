# SPDX-License-Identifier: MIT
# `cpack` in a Windows build makes a 64-bit NSIS installer and a zip of the game's folder:
# Pellmoor-<version>-win64.exe and Pellmoor-<version>-win64.zip. The zip holds one folder that
# runs from wherever it is unpacked.
set(CPACK_GENERATOR NSIS ZIP)
# The NSIS code below goes to CPack as written, backslashes and quotes included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Pellmoor)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Pellmoor)

# CPack's default is a 32-bit installer, which would put a 64-bit game under the 32-bit
# Program Files and its registry entries in the 32-bit view.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Pellmoor)
set(CPACK_NSIS_DISPLAY_NAME Pellmoor)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/icon/bitbug_favicon.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/icon/bitbug_favicon.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME Pellmoor.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})

# The game keeps the love total in the folder it is started in, and a normal user cannot write
# the install folder. So the Start-menu entry starts it in the player's own profile folder, as
# the Linux menu entry starts it in the home folder. CreateShortCut takes the working folder
# from $OUTDIR; the shell expands %USERPROFILE% for whoever starts it, so one entry for all
# users still gives each player a folder of their own. The uninstaller deletes only what it
# installed: the players' MyScore files stay.
# NSIS takes single quotes as well as double ones; CPack would mangle the double ones.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [[
  StrCpy $OUTDIR '%USERPROFILE%'
  CreateShortCut '$SMPROGRAMS\$STARTMENU_FOLDER\Pellmoor.lnk' '$INSTDIR\Pellmoor.exe' '' '$INSTDIR\Pellmoor.exe' 0
  SetOutPath '$INSTDIR'
]])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [[
  Delete '$SMPROGRAMS\$MUI_TEMP\Pellmoor.lnk'
]])

include(CPack)
