# SPDX-License-Identifier: MIT
# One commit gives the same program and package bytes wherever, whenever and by whomever it is
# built: one date for everything that records a date, no build folder in the objects, and
# install modes that do not follow the builder's umask.

# The date: SOURCE_DATE_EPOCH when the builder sets it (Debian's package tools do), else the
# last commit's, else the change log's file time (a release tarball keeps the commit's).
set(PELLMOOR_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(PELLMOOR_SOURCE_DATE_EPOCH STREQUAL "" AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE PELLMOOR_SOURCE_DATE_EPOCH
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
endif()
if(NOT PELLMOOR_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/packaging/changelog PELLMOOR_SOURCE_DATE_EPOCH "%s" UTC)
endif()

# The objects name source files relative to the source folder and the build folder as
# "build", so neither folder's place shows in the program, its debug data or its Build ID.
# With several maps that match, the compilers take the last one.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                        -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()

# Folders made by an install (and so in the package) get these modes whatever the umask;
# install() gives files fixed modes of its own.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# rcc records each file's modification time, which a fresh clone sets to the clone's time; it
# records the date in QT_RCC_SOURCE_DATE_OVERRIDE instead when its environment holds one.
if(CMAKE_HOST_UNIX)
    get_target_property(_pellmoor_rcc Qt${PELLMOOR_QT_MAJOR}::rcc LOCATION)
    # Written only when it changes (configure_file), so that rcc does not run again for nothing;
    # it keeps the template's executable mode.
    configure_file(${CMAKE_CURRENT_LIST_DIR}/rcc-with-date.in ${PROJECT_BINARY_DIR}/rcc-with-date
                   @ONLY)
    set(PELLMOOR_RCC ${PROJECT_BINARY_DIR}/rcc-with-date)
endif()

# pellmoor_fixed_rcc_date(<target>...): the targets' compiled-in files carry the one date.
function(pellmoor_fixed_rcc_date)
    if(PELLMOOR_RCC)
        set_target_properties(${ARGN} PROPERTIES AUTORCC_EXECUTABLE ${PELLMOOR_RCC})
    endif()
endfunction()
