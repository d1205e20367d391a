# SPDX-License-Identifier: MIT
# Cross-building nodeapp.exe for 64-bit Windows with Debian's mingw-w64 compilers (the posix
# thread model, whose C++ runtime has std::thread and std::mutex), the programs run here
# through Wine (cmake/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NODEAPP_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NODEAPP_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NODEAPP_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NODEAPP_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${NODEAPP_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${NODEAPP_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${NODEAPP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, the C and C++ runtimes and winpthread included: the .exe needs no DLL
# beside it but the system's own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs and the tests' discovery run through Wine, in a Wine prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
