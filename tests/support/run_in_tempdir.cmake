# SPDX-License-Identifier: MIT
# Runs PROGRAM in a new, empty temporary working directory and removes it afterwards, so
# that a test reading or writing the score file never sees the user's. EMULATOR, when given,
# is the command that runs the program (Wine for a Windows build made here), its words joined
# with "|".
string(REPLACE "|" ";" _emulator "${EMULATOR}")
string(RANDOM LENGTH 12 _suffix)
set(_dir "$ENV{TMPDIR}")
if(NOT _dir)
    set(_dir "/tmp")
endif()
set(_dir "${_dir}/pellmoor-test-${_suffix}")
file(MAKE_DIRECTORY "${_dir}")
execute_process(COMMAND ${_emulator} "${PROGRAM}" WORKING_DIRECTORY "${_dir}"
                RESULT_VARIABLE _result)
file(REMOVE_RECURSE "${_dir}")
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed: ${_result}")
endif()
