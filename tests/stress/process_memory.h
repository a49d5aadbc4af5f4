// A process's memory as the kernel counts it (/proc/<pid>/status).
#pragma once

#include <sys/types.h>

struct PROCESS_MEMORY
{
    long resident_kb = 0;  // VmRSS: what it holds now
    long anonymous_kb = 0; // RssAnon: the part that is its own data (heap, stacks)
    long file_kb = 0;      // RssFile: pages of its program and libraries it has touched
    long peak_kb = 0;      // VmHWM: the most it ever held
};

// Throws std::runtime_error when the process's status cannot be read.
PROCESS_MEMORY ReadProcessMemory(pid_t pid);
