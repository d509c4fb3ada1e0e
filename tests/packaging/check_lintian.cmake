# SPDX-License-Identifier: MIT
# Builds the Debian package of the current build into a temporary folder and runs lintian on
# it at every level, experimental and pedantic tags included. Any tag lintian shows fails the
# check; only the tags the package's own override file explains are let through.

if(NOT LINTIAN OR NOT EXISTS "${LINTIAN}")
    message(FATAL_ERROR "missing tool: install the Debian package lintian")
endif()

string(RANDOM LENGTH 12 suffix)
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
    set(tmp /tmp)
endif()
set(work "${tmp}/pellmoor-lintian-${suffix}")
file(MAKE_DIRECTORY "${work}")

function(fail message)
    file(REMOVE_RECURSE "${work}")
    message(FATAL_ERROR "${message}")
endfunction()

execute_process(COMMAND "${CPACK}" -G DEB --config "${CPACK_CONFIG}" -B "${work}/out"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs "${work}/out/*.deb")
list(LENGTH debs count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
    fail("cpack built ${count} packages (exit ${result}):\n${out}${err}")
endif()

execute_process(COMMAND "${LINTIAN}" --display-info --display-experimental --pedantic
                        --fail-on error,warning,info,pedantic,experimental "${debs}"
                RESULT_VARIABLE result OUTPUT_VARIABLE tags ERROR_VARIABLE err)
# Run as root, as in CI, lintian adds this one notice; it is about the run, not the package.
string(REPLACE "running with root privileges is not recommended!\n" "" err "${err}")
if(NOT result EQUAL 0 OR NOT "${tags}${err}" STREQUAL "")
    fail("lintian reports on ${debs} (exit ${result}):\n${tags}${err}")
endif()

file(REMOVE_RECURSE "${work}")
