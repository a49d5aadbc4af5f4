# Cross build of the 32-bit Windows program with Debian's MinGW-w64 (g++-mingw-w64-i686).
# cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
# cmake/Flags.cmake keys SSE2 arithmetic on this: the core must round as on x86-64.
set(CMAKE_SYSTEM_PROCESSOR i686)

# The posix thread model, not win32: GCC 12's win32 model has no std::thread, std::mutex or
# std::condition_variable, so the same C++20 sources and GoogleTest would not build alike on
# both platforms. Its winpthread library is linked statically below.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# 32-bit Windows only keeps the stack 4-byte aligned where it calls us (the window procedure);
# the vectorised core spills 16-byte SSE values, so every function that needs it realigns.
set(CMAKE_C_FLAGS_INIT "-mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-mstackrealign")
# libgcc, libstdc++ and winpthread linked in: the program needs only DLLs every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests run under Wine; the wrapper (wine-run) is made in the build tree by
# cmake/CrossTesting.cmake, and cmake/wine-test runs it again where Wine itself crashed.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-test ${CMAKE_BINARY_DIR}/wine-run)
# List the tests when CTest runs, not at build time: building needs no Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
