# A Linux build for another Debian architecture with Debian's cross compiler for it
# (scripts/setup cross), whose tests CTest runs under qemu-user.
# Usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-cross.cmake -DQUORLE_CROSS_ARCH=arm64
set(QUORLE_CROSS_ARCH "" CACHE STRING "Debian architecture: arm64, armhf, i386, ppc64el or s390x")
# The compiler checks run this file again in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORLE_CROSS_ARCH)

# Debian architecture: GNU triplet, CMake's processor name, and what runs its programs here:
# qemu-user, or for i386 the x86-64 kernel itself, through the cross sysroot's loader, so that
# its tests run on the real CPU and every x86 path of the 32-bit build runs (qemu-i386 has no
# AVX).
set(arm64 aarch64-linux-gnu aarch64 qemu-aarch64)
set(armhf arm-linux-gnueabihf armv7l qemu-arm)
set(i386 i686-linux-gnu i686 /usr/i686-linux-gnu/lib/ld-linux.so.2)
set(ppc64el powerpc64le-linux-gnu ppc64le qemu-ppc64le)
set(s390x s390x-linux-gnu s390x qemu-s390x)
if(NOT QUORLE_CROSS_ARCH OR NOT DEFINED ${QUORLE_CROSS_ARCH})
    message(FATAL_ERROR "QUORLE_CROSS_ARCH must be arm64, armhf, i386, ppc64el or s390x")
endif()
list(GET ${QUORLE_CROSS_ARCH} 0 triplet)
list(GET ${QUORLE_CROSS_ARCH} 1 processor)
list(GET ${QUORLE_CROSS_ARCH} 2 runner)
if(runner MATCHES "^qemu-")
    set(runner ${runner} -L /usr/${triplet})
else()
    set(runner ${runner} --library-path /usr/${triplet}/lib)
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)

# Libraries and headers of the target from its cross sysroot only; programs (llvm-rc, clang,
# the build machine's compiler for the icon tool) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each test program, and GoogleTest's listing of its cases, runs through the runner, with the
# target's libraries from the sysroot. QUORLE_TEST_EMULATOR tells the tests that a copy of
# themselves, which the kernel would start without it, cannot run (tests/re_exec.h).
list(GET runner 0 runner_program)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env QUORLE_TEST_EMULATOR=${runner_program} ${runner})
