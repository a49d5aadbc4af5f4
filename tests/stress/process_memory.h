// A process's memory as the kernel counts it (/proc/<pid>/status).
#pragma once

#include <sys/types.h>

struct PROCESS_MEMORY
{
    long resident_kb = 0; // VmRSS: what it holds now
    long peak_kb = 0;     // VmHWM: the most it ever held
};

// Throws std::runtime_error when the process's status cannot be read.
PROCESS_MEMORY ReadProcessMemory(pid_t pid);
