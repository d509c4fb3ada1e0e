# SPDX-License-Identifier: MIT
# `cpack -G DEB` (or the `package` target) builds a Debian package of what Install.cmake
# installs, laid out under /usr where menus and software centres look. The package is meant
# to pass lintian, which the packaging tests run. A Windows build makes an installer and a zip
# instead (PackagingWindows.cmake).
set(CPACK_PACKAGE_NAME Pellmoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pellmoor developers")
set(CPACK_PACKAGE_CONTACT "The Pellmoor developers <developers@pellmoor.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://pellmoor.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual game: catch the emojis before they run away")
# Debian shows at most 80 characters of a description line.
set(CPACK_PACKAGE_DESCRIPTION
    "Emojis bounce around the screen, flee from the pointer and split in two at
the side walls. Keep the pointer on one long enough to catch it; catch them
all to raise your love total.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
    return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# The package name is lower case, and the file is named as Debian's tools expect:
# pellmoor_<version>_<architecture>.deb.
set(CPACK_DEBIAN_PACKAGE_NAME pellmoor)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) derives the Qt and C++ runtime packages from the program itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts are hard dependencies: every label of the settings dialog is Chinese and would be
# drawn as empty boxes without a CJK font, and the dialog's heart needs the colour emoji font.
# Recommends would not do, since installs made with --no-install-recommends skip them. Any of
# the common CJK fonts serves, the font lookup falls back to whichever is present.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, fonts-noto-color-emoji")
# Without Qt's Wayland platform plug-in a Wayland session runs the game through XWayland.
if(PELLMOOR_QT_MAJOR STREQUAL "6")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
else()
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qtwayland5)
endif()

# The package's folders and times do not depend on the builder's umask or clock: cpack takes
# its times from SOURCE_DATE_EPOCH, which the project's config sets when the builder did not.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackSourceDate.cmake.in
               ${PROJECT_BINARY_DIR}/CPackSourceDate.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSourceDate.cmake)

include(CPack)

# The screenshots of the README and the metadata come from the real game: scripts/screenshots
# builds this driver on demand and runs it under Xvfb.
add_executable(pellmoor_screenshots EXCLUDE_FROM_ALL packaging/screenshots/screenshots.cpp)
target_link_libraries(pellmoor_screenshots PRIVATE pellmoor pellmoor_resources)
target_include_directories(pellmoor_screenshots PRIVATE tests/support)
