// The framework calls of the repaint benchmark: the program's run and its dialog's paint message.
#include "bench/win32/program_steps.h"

#include "program_resources.h"
#include "quorle.h"
#include "ui/application.h"
#include "ui/win32/win32_factory.h"
#include "ui/window.h"

int RunProgram()
{
    char name[] = "quorle";
    char* args[] = {name, nullptr};
    const std::unique_ptr<CPort> port = CreateWin32Port();
    return RunApplication(theApp, *port, ProgramResourceImage(), 1, args);
}

void RepaintProgramDialog()
{
    GetApp()->m_pMainWindow->SendMessage(WM_PAINT);
}
