# Cross-builds the Linux program for 64-bit ARM (aarch64, Debian's arm64) on
# an x86-64 Linux machine, with Debian's cross compiler g++-aarch64-linux-gnu.
# The program itself links statically (VEXLAR_STATIC_LINK), so it runs on any
# aarch64 Linux, whatever its C library.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VEXLAR_AARCH64_PREFIX aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VEXLAR_AARCH64_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${VEXLAR_AARCH64_PREFIX}-g++)

# Libraries and headers come from the cross sysroot only; programs that the
# build runs come from the host.
set(VEXLAR_AARCH64_SYSROOT /usr/${VEXLAR_AARCH64_PREFIX})
set(CMAKE_FIND_ROOT_PATH ${VEXLAR_AARCH64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs built here run on the host under qemu-user's aarch64
# emulator, started explicitly (no binfmt registration is relied on). They
# link dynamically, against the cross sysroot's libraries, which -L hands
# the emulator: linked statically, GoogleTest's socket code would make the
# linker warn about getaddrinfo in a static program.
find_program(VEXLAR_QEMU_AARCH64 qemu-aarch64 NO_CMAKE_FIND_ROOT_PATH)
if(VEXLAR_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEXLAR_QEMU_AARCH64} -L ${VEXLAR_AARCH64_SYSROOT})
endif()
