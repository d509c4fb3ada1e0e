# SPDX-License-Identifier: MIT
# Prints the literal the configuration makes of VALUE for a Windows (WINDOWS=ON) or other
# target, or stops with its error.
include(${MODULE})
pellmoor_plugin_dir_literal(literal "${VALUE}" "${WINDOWS}")
message("literal=${literal}")
