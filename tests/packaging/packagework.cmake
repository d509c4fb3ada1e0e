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

# Checks what menus, software centres and man look for in an installed tree (`usr`, a prefix):
# the menu entry, the metadata, the manual page, the change log and the icons, and that the menu
# entry's program is in `bindir` below it, where PATH finds it. Sets `program` to that name.
function(pellmoor_check_installed usr bindir)
    set(desktop "${usr}/share/applications/${APP_ID}.desktop")
    set(files "${desktop}" "${usr}/share/metainfo/${APP_ID}.metainfo.xml"
              "${usr}/share/man/man6/Pellmoor.6.gz" "${usr}/share/doc/pellmoor/changelog.gz")
    foreach(size ${ICON_SIZES})
        list(APPEND files "${usr}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
    endforeach()
    foreach(file ${files})
        if(NOT EXISTS "${file}")
            fail("missing from the installed files: ${file}")
        endif()
    endforeach()
    file(STRINGS "${desktop}" exec_lines REGEX "^Exec=")
    string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" program "${exec_lines}")
    if(NOT EXISTS "${usr}/${bindir}/${program}" OR IS_DIRECTORY "${usr}/${bindir}/${program}")
        fail("the menu entry starts '${program}', which is not in ${usr}/${bindir}")
    endif()
    set(program "${program}" PARENT_SCOPE)
endfunction()
