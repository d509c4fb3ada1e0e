# SPDX-License-Identifier: MIT
# Builds the Debian package of the current build into a temporary folder and runs lintian on
# it at every level, experimental and pedantic tags included. Any tag lintian shows fails the
# check; only the tags the package's own override file explains are let through.

if(NOT LINTIAN OR NOT EXISTS "${LINTIAN}")
    message(FATAL_ERROR "missing tool: install the Debian package lintian")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/packagework.cmake)
pellmoor_work_folder(lintian)
pellmoor_build_deb()

execute_process(COMMAND "${LINTIAN}" --display-info --display-experimental --pedantic
                        --fail-on error,warning,info,pedantic,experimental "${debs}"
                RESULT_VARIABLE result OUTPUT_VARIABLE tags ERROR_VARIABLE err)
# Run as root, as in CI, lintian adds this one notice; it is about the run, not the package.
string(REPLACE "running with root privileges is not recommended!\n" "" err "${err}")
if(NOT result EQUAL 0 OR NOT "${tags}${err}" STREQUAL "")
    fail("lintian reports on ${debs} (exit ${result}):\n${tags}${err}")
endif()

file(REMOVE_RECURSE "${work}")
