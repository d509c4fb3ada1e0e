# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, POSIX-threads flavour (the
# one Qt's threads and std::thread need). Qt for MinGW is found through Qt5_DIR or
# CMAKE_PREFIX_PATH; scripts/windows builds it and passes both.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=<Qt for MinGW>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(PELLMOOR_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PELLMOOR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELLMOOR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PELLMOOR_MINGW_TRIPLET}-windres)

# Libraries and headers only from the MinGW tree and the Qt prefix; programs (moc, uic, rcc
# and the build tools) from the host. Qt's package files name their own paths, so packages are
# looked up both inside and outside the roots.
set(CMAKE_FIND_ROOT_PATH /usr/${PELLMOOR_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The fortified string and memory calls of optimised builds (_FORTIFY_SOURCE) are GCC's libssp
# on MinGW, not the C library's. Its static archive goes at the end of every link, after the
# objects that call it, so no extra DLL ships. The rest is CMake's own default list.
set(CMAKE_C_STANDARD_LIBRARIES
    "-lkernel32 -luser32 -lgdi32 -lwinspool -lshell32 -lole32 -loleaut32 -luuid -lcomdlg32 -ladvapi32 -l:libssp.a"
    CACHE STRING "Libraries linked into every C program and library")
set(CMAKE_CXX_STANDARD_LIBRARIES "${CMAKE_C_STANDARD_LIBRARIES}"
    CACHE STRING "Libraries linked into every C++ program and library")

# The linker leaves the PE time stamp at zero, so two builds of one commit give the same bytes
# (the PE checksum follows from the rest).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")

# Test programs and the programs that CMake scripts of the suite start run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/../tests/support/wine_run.cmake --)
