// The program's name in its messages, and what a run has reported so far.
#include "ui/port/report.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace
{
// Stays in use until StartReporting finds a non-empty name in argv[0], so messages have a prefix
// from the start.
std::string g_program_name = "program";
std::set<std::string> g_reported;
bool g_failed = false;
} // namespace

void StartReporting(const char* argv0)
{
    g_reported.clear();
    g_failed = false;
    // Without argv[0] the earlier name is kept, although the reports were already forgotten.
    if (argv0 == nullptr)
        return;
    const std::string path = argv0;
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A file called just ".exe" keeps its name, since stripping it would leave nothing. The
    // comparison is case-sensitive: "demo.exe" becomes "demo", "demo.EXE" stays.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    if (!name.empty())
        g_program_name = name;
}

const std::string& ProgramName()
{
    return g_program_name;
}

void ReportProblem(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", g_program_name.c_str(), text.c_str());
}

void ReportProblemOnce(const std::string& text)
{
    // insert() gives true in second only for a text not yet in the set.
    if (g_reported.insert(text).second)
        ReportProblem(text);
}

void ReportFailure(const std::string& text)
{
    ReportProblem(text);
    g_failed = true;
}

bool FailureReported()
{
    return g_failed;
}

void EndOnLostDisplay(const std::string& text)
{
    ReportProblem(text);
    // _Exit need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::_Exit(1);
}
