# SPDX-License-Identifier: MIT
# The names shared by the install rules and the packaging tests.

# One reverse-DNS id names the menu entry, the metadata, the icons and the running program's
# desktop file name (set in main), so the window finds its icon on X11 and Wayland alike.
set(PELLMOOR_APP_ID org.pellmoor.Pellmoor)
set(PELLMOOR_ICON_SIZES 16 32 48 64 128 256 512)
set(PELLMOOR_DESKTOP_FILE ${PROJECT_SOURCE_DIR}/packaging/${PELLMOOR_APP_ID}.desktop)
set(PELLMOOR_METAINFO_FILE ${PROJECT_SOURCE_DIR}/packaging/${PELLMOOR_APP_ID}.metainfo.xml)
