// Problems the framework tells the user about: one line each on stderr.
#pragma once

#include <string>

// Names the program in every line from here on (argv[0] without its folder and ".exe"), and
// forgets what an earlier run reported.
void StartReporting(const char* argv0);
const std::string& ProgramName();

// One line on stderr, prefixed with the program's name.
void ReportProblem(const std::string& text);
// The same, but a text already reported in this run is not repeated.
void ReportProblemOnce(const std::string& text);
// A failure the program cannot carry on from: reported, and the run ends with status 1 as
// soon as the framework's loops see it.
void ReportFailure(const std::string& text);
bool FailureReported();
// The display or compositor has gone, or never answers: `text` is reported and the program
// ends at once with status 1. No exit handler runs, since those would talk to what is gone,
// so this serves from another thread and from inside the display library's callbacks.
[[noreturn]] void EndOnLostDisplay(const std::string& text);
