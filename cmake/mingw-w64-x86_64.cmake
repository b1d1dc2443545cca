# Cross-builds the Windows program on Linux with the MinGW-w64 compiler for
# 64-bit Windows. Everything is linked statically, so the .exe needs no
# compiler runtime DLLs beside it: only the system's own.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The compilers of the POSIX thread model: the C++ library of the Win32 one
# has no std::mutex in this release, which GoogleTest needs. Linked
# statically, its thread library needs no DLL either.
set(VEXLAR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEXLAR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXLAR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXLAR_MINGW_PREFIX}-windres)

# Libraries and headers come from the cross sysroot only; programs that the
# build runs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VEXLAR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs built here run on Linux under Wine.
find_program(VEXLAR_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VEXLAR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEXLAR_WINE})
endif()
