# SPDX-License-Identifier: MIT
# The extra Qt plug-in directory a build may name, turned into the C++ string literal the
# program is compiled with.

# pellmoor_plugin_dir_literal(<out-var> <configured> <windows>)
# Empty stays empty. For Windows backslashes become forward slashes, Qt's own form; elsewhere a
# backslash belongs to a name and is kept, escaped in the literal like a quote. Anything but an
# absolute directory stops the configuration: a relative one would load plug-in code from
# wherever the game is started. What counts as absolute follows the target, not the host that
# configures (CMake's IS_ABSOLUTE answers for the host).
function(pellmoor_plugin_dir_literal out configured windows)
    set(dir "${configured}")
    if(windows)
        string(REPLACE "\\" "/" dir "${dir}")
        # A drive with its root, or a network share; "\Qt" or "C:Qt" depend on the current drive
        # or folder.
        set(absolute "^([A-Za-z]:/|//[^/])")
    else()
        set(absolute "^/")
    endif()
    if(NOT dir STREQUAL "" AND NOT dir MATCHES "${absolute}")
        message(FATAL_ERROR "PELLMOOR_PLUGIN_DIR is \"${configured}\": it must be an absolute "
                            "directory, or empty for none. A relative one would make the game "
                            "load plug-ins from wherever it is started.")
    endif()
    string(REPLACE "\\" "\\\\" dir "${dir}")
    string(REPLACE "\"" "\\\"" dir "${dir}")
    set(${out} "\"${dir}\"" PARENT_SCOPE)
endfunction()
