// The program run as its entry point runs it, for tests that look at its windows from inside
// the process; in a file of its own, as windows.h's SendMessage macro would rename the
// framework's member of that name.
#pragma once

// The application object, the Win32 port and the program's resources, handed to the framework.
int RunProgram();
