// Whether a test may start a new copy of its own program, as GoogleTest's threadsafe death
// tests do.
#pragma once

#include <cstdlib>
#include <string>

// Null where it may; otherwise why not. The cross builds' tests run under qemu-user, or on
// i386 through the cross sysroot's loader (cmake/toolchain-linux-cross.cmake), which names
// itself in QUORLE_TEST_EMULATOR; a copy started by the kernel would run without it, and
// the kernel cannot run a foreign program itself.
inline const char* ReExecUnavailable()
{
    static const std::string why = std::getenv("QUORLE_TEST_EMULATOR") == nullptr
                                       ? std::string()
                                       : std::string("this test runs under ") +
                                             std::getenv("QUORLE_TEST_EMULATOR") +
                                             ", without which a new copy of it cannot start";
    return why.empty() ? nullptr : why.c_str();
}
