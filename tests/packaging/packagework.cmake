# SPDX-License-Identifier: MIT
# Shared by the package checks: a temporary work folder that a failing check removes, and the
# Debian package of the current build made into it.

# Sets `work` to a new, empty folder named after the check.
macro(pellmoor_work_folder name)
    string(RANDOM LENGTH 12 _suffix)
    set(_tmp "$ENV{TMPDIR}")
    if(NOT _tmp)
        set(_tmp /tmp)
    endif()
    set(work "${_tmp}/pellmoor-${name}-${_suffix}")
    file(MAKE_DIRECTORY "${work}")
endmacro()

function(fail message)
    file(REMOVE_RECURSE "${work}")
    message(FATAL_ERROR "${message}")
endfunction()

# Sets `debs` to the one package cpack makes of the build (CPACK, CPACK_CONFIG) in work/out.
function(pellmoor_build_deb)
    execute_process(COMMAND "${CPACK}" -G DEB --config "${CPACK_CONFIG}" -B "${work}/out"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    file(GLOB debs "${work}/out/*.deb")
    list(LENGTH debs count)
    if(NOT result EQUAL 0 OR NOT count EQUAL 1)
        fail("cpack built ${count} packages (exit ${result}):\n${out}${err}")
    endif()
    set(debs "${debs}" PARENT_SCOPE)
endfunction()
