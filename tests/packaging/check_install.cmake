# SPDX-License-Identifier: MIT
# Installs the current build into a temporary prefix, as `cmake --install build --prefix`
# does for a player, and checks that the menu entry there starts the installed game: its Exec
# program is found on PATH in the prefix's program folder, and the game then keeps running
# rather than failing at start.

include(${CMAKE_CURRENT_LIST_DIR}/packagework.cmake)
pellmoor_work_folder(install)
set(prefix "${work}/prefix")
file(MAKE_DIRECTORY "${work}/home")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    fail("cmake --install failed (exit ${result}):\n${out}${err}")
endif()

pellmoor_check_installed("${prefix}" "${BINDIR}")

# Started as a menu starts it: by name from PATH, in the home folder. The game runs until it
# is closed, so still running when the time is up is the success; exiting or crashing within
# that time fails.
set(ENV{PATH} "${prefix}/${BINDIR}:$ENV{PATH}")
set(ENV{HOME} "${work}/home")
execute_process(COMMAND "${program}" WORKING_DIRECTORY "${work}/home" TIMEOUT 5
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result MATCHES "timeout")
    fail("the installed game ended at start (${result}):\n${out}${err}")
endif()

file(REMOVE_RECURSE "${work}")
