// The application object: start-up hook, principal window, resources, and the framework's entry.
#pragma once

#include "ui/message_map.h"
#include "ui/resources.h"

#include <map>
#include <memory>
#include <string>

class CIcon;
class CWindow;

class CApplication : public CMessageTarget
{
public:
    // With no name the program's file name is used.
    explicit CApplication(const char* app_name = nullptr);
    ~CApplication() override;

    // Returning false ends the application without running a message loop of its own.
    virtual bool InitInstance();
    virtual int ExitInstance();

    // Loaded once and kept for the application's life; null when the group is missing.
    const CIcon* LoadIcon(int id);

    const CResourceSet& Resources() const { return m_resources; }

    // The default handler of the help command.
    void OnHelp();

    CWindow* m_pMainWindow = nullptr;

    MESSAGE_MAP_DECLARE()

private:
    friend int RunApplication(int argc, char** argv);

    std::string m_app_name;
    CResourceSet m_resources;
    std::map<int, std::unique_ptr<CIcon>> m_icons;
};

// The one application object of the program, or null.
CApplication* GetApp();

// Loads string `id` of the program's string table; an absent string gives false and "".
bool LoadResourceString(std::string* out, int id);

// One line on stderr, prefixed with the program's name.
void ReportProblem(const std::string& text);

// The framework's entry, called by main: resources, display, InitInstance, exit status.
int RunApplication(int argc, char** argv);
