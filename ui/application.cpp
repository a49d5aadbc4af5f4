// The application object, resource access, and the framework's start and end.
#include "ui/application.h"

#include "ui/icon.h"
#include "ui/port.h"
#include "ui/window.h"

#include <cstdio>

namespace
{
CApplication* g_app = nullptr;
std::string g_program_name = "program";
} // namespace

MESSAGE_MAP_BEGIN(CApplication, CMessageTarget)
ON_COMMAND_ID(ID_HELP, &CApplication::OnHelp)
MESSAGE_MAP_END()

CApplication::CApplication(const char* app_name) : m_app_name(app_name != nullptr ? app_name : "")
{
    g_app = this;
}

CApplication::~CApplication()
{
    if (g_app == this)
        g_app = nullptr;
}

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

void ReportProblem(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", g_program_name.c_str(), text.c_str());
}

int RunApplication(int argc, char** argv)
{
    if (argc > 0 && argv != nullptr && argv[0] != nullptr)
    {
        const std::string path = argv[0];
        const std::size_t slash = path.find_last_of("/\\");
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
            name.resize(name.size() - 4);
        if (!name.empty())
            g_program_name = name;
    }
    CApplication* app = g_app;
    if (app == nullptr)
    {
        ReportProblem("no application object");
        return 1;
    }
    if (app->m_app_name.empty())
        app->m_app_name = g_program_name;

    std::string error;
    if (!app->m_resources.Parse(ProgramResourceImage(), &error) ||
        !app->m_resources.CheckAll(&error))
    {
        ReportProblem("cannot read the program's resources: " + error);
        return 1;
    }
    if (!GetPort()->Open(&error))
    {
        ReportProblem(error);
        return 1;
    }

    if (app->InitInstance())
    {
        // A program that keeps running after start-up has windows of its own to serve.
        while (app->m_pMainWindow != nullptr && app->m_pMainWindow->IsWindow())
        {
            CWindow::PaintPendingWindows();
            GetPort()->WaitEvents();
        }
    }
    app->m_pMainWindow = nullptr;
    return app->ExitInstance();
}
