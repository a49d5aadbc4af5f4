// Reading VmRSS and VmHWM from /proc/<pid>/status.
#include "process_memory.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

// Reads the status text line by line, keeps the four figures it knows by label and passes over the
// rest. VmRSS and VmHWM must both turn up; RssAnon and RssFile stay 0 if absent.
PROCESS_MEMORY ReadProcessMemory(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    std::ifstream status(path);
    if (!status)
        throw std::runtime_error("cannot read " + path);
    PROCESS_MEMORY memory;
    bool resident = false, peak = false;
    std::string line;
    while (std::getline(status, line))
    {
        // "VmRSS:\t  12345 kB"
        std::istringstream fields(line);
        std::string name;
        long value = 0;
        // A line whose second field is not a number, such as "Name:" with a program's name, is
        // skipped here.
        if (!(fields >> name >> value))
            continue;
        if (name == "VmRSS:")
            memory.resident_kb = value, resident = true;
        else if (name == "RssAnon:")
            memory.anonymous_kb = value;
        else if (name == "RssFile:")
            memory.file_kb = value;
        else if (name == "VmHWM:")
            memory.peak_kb = value, peak = true;
    }
    // A zombie's status file still opens but has no Vm lines.
    if (!resident || !peak)
        throw std::runtime_error(path + " has no VmRSS or VmHWM (has the process ended?)");
    return memory;
}
