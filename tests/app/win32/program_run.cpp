// Running the program through the framework and the Win32 port.
#include "program_run.h"

#include "program_resources.h"
#include "quorle.h"
#include "ui/win32/win32_factory.h"

int RunProgram()
{
    char name[] = "quorle";
    char* argv[] = {name, nullptr};
    const std::unique_ptr<CPort> port = CreateWin32Port();
    return RunApplication(theApp, *port, ProgramResourceImage(), 1, argv);
}
