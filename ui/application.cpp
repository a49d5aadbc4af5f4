// The application object, resource access, and the framework's start and end.
#include "ui/application.h"

#include "ui/icon.h"
#include "ui/port/port.h"
#include "ui/window.h"

namespace
{
// Both are set once the resources and the port are ready and cleared after ExitInstance;
// CurrentPort dereferences without a check, so call it only in between.
CApplication* g_app = nullptr;
CPort* g_port = nullptr;
} // namespace

MESSAGE_MAP_BEGIN(CApplication, CMessageTarget)
ON_COMMAND_ID(ID_HELP, &CApplication::OnHelp)
MESSAGE_MAP_END()

CApplication::CApplication(const char* app_name) : m_app_name(app_name != nullptr ? app_name : "")
{
}

// Defaulted here, where ui/icon.h completes CIcon, because destroying m_icons deletes the icons
// and the header only forward-declares their type.
CApplication::~CApplication() = default;

bool CApplication::InitInstance()
{
    return true;
}

int CApplication::ExitInstance()
{
    return 0;
}

// The program ships no help file, so there is nothing to open.
void CApplication::OnHelp() {}

const CIcon* CApplication::LoadIcon(int id)
{
    auto it = m_icons.find(id);
    if (it != m_icons.end())
        return it->second.get();
    ICON_GROUP group;
    std::string error;
    // A failed load stores nothing, so a later request for the same id tries, and reports, again.
    if (!m_resources.LoadIconGroup(id, &group, &error))
    {
        ReportProblem(error);
        return nullptr;
    }
    return m_icons.emplace(id, std::make_unique<CIcon>(std::move(group))).first->second.get();
}

CApplication* GetApp()
{
    return g_app;
}

bool LoadResourceString(std::string* out, int id)
{
    out->clear();
    std::string error;
    return g_app != nullptr && g_app->Resources().LoadString(id, out, &error);
}

CPort& CurrentPort()
{
    return *g_port;
}

int RunApplication(CApplication& application, CPort& port, std::span<const std::uint8_t> resources,
                   int argc, char** argv)
{
    StartReporting(argc > 0 && argv != nullptr ? argv[0] : nullptr);
    CApplication* app = &application;
    if (app->m_app_name.empty())
        app->m_app_name = ProgramName();

    std::string error;
    // CheckAll runs only on an image that parsed; a failure returns 1 with neither InitInstance
    // nor ExitInstance called.
    if (!app->m_resources.Parse(resources, &error) || !app->m_resources.CheckAll(&error))
    {
        ReportProblem("cannot read the program's resources: " + error);
        return 1;
    }
    if (!port.Open(&error))
    {
        ReportProblem(error);
        return 1;
    }

    g_app = app;
    g_port = &port;
    if (app->InitInstance())
    {
        // A program that keeps running after start-up has windows of its own to serve.
        while (!FailureReported() && app->m_pMainWindow != nullptr &&
               app->m_pMainWindow->IsWindow())
        {
            // Painting comes before the wait, so what InitInstance or the last events left pending
            // is drawn before the loop waits.
            CWindow::PaintPendingWindows();
            port.WaitEvents();
        }
    }
    app->m_pMainWindow = nullptr;
    // Runs even when InitInstance returned false; GetApp and CurrentPort still work here, but
    // m_pMainWindow is already null.
    const int status = app->ExitInstance();
    g_port = nullptr;
    g_app = nullptr;
    return FailureReported() ? 1 : status;
}
