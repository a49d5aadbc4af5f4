// The framework calls of the repaint benchmark: the program's run and its dialog's paint message.
#include "bench/win32/program_steps.h"

#include "ui/application.h"
#include "ui/window.h"

int RunProgram()
{
    char name[] = "quorle";
    char* args[] = {name, nullptr};
    return RunApplication(1, args);
}

void RepaintProgramDialog()
{
    GetApp()->m_pMainWindow->SendMessage(WM_PAINT);
}
