// Whether a test may start a new copy of its own program, as GoogleTest's threadsafe death
// tests do.
#pragma once

#include <cstdlib>
#include <string>

// Null where it may; otherwise why not. Under qemu-user the copy would be started by the
// host's kernel, which cannot run the foreign program: the cross build's runner
// (cmake/toolchain-linux-cross.cmake) names its emulator in QUORLE_TEST_EMULATOR.
inline const char* ReExecUnavailable()
{
    static const std::string why =
        std::getenv("QUORLE_TEST_EMULATOR") == nullptr
            ? std::string()
            : std::string("a new copy of this program cannot start under ") +
                  std::getenv("QUORLE_TEST_EMULATOR") +
                  ", whose host kernel does not run foreign programs";
    return why.empty() ? nullptr : why.c_str();
}
