// Start-up of quorle: the ray tracer is prepared, the render dialog runs, and the program ends.
#include "quorle.h"

#include "quorledlg.h"

#include "core/render_path.h"
#include "ui/port/report.h"

#include <string>

MESSAGE_MAP_BEGIN(CRenderApp, CApplication)
ON_COMMAND_ID(ID_HELP, &CApplication::OnHelp)
MESSAGE_MAP_END()

CRenderApp::CRenderApp() {}

CRenderApp theApp;

bool CRenderApp::InitInstance()
{
    CApplication::InitInstance();

    InitRender();
    if (const char* refused = RefusedRenderPathRequest())
        ReportProblem(std::string("QUORLE_RENDER_PATH=") + refused +
                      " names no render path this CPU runs (" +
                      RenderPathNames(RunnableRenderPaths()) + "); rendering with " +
                      RenderPathName(GetRenderPath()));

    CRenderDlg dlg;
    m_pMainWindow = &dlg;
    // OK, Cancel and the close box all end the program the same way.
    [[maybe_unused]] const int response = dlg.RunModal();

    m_pfnShutdownRender();

    // The dialog has closed: end the application rather than run a message loop.
    return false;
}
