// The application object: start-up hook, principal window, resources, and the framework's entry.
#pragma once

#include "ui/message_map.h"
#include "ui/port/report.h"
#include "ui/resources/resources.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

class CIcon;
class CPort;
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
    // The name given at construction, or the program's file name.
    const std::string& AppName() const { return m_app_name; }

    // The default handler of the help command.
    void OnHelp();

    CWindow* m_pMainWindow = nullptr;

    MESSAGE_MAP_DECLARE()

private:
    friend int RunApplication(CApplication& application, CPort& port,
                              std::span<const std::uint8_t> resources, int argc, char** argv);

    std::string m_app_name;
    CResourceSet m_resources;
    std::map<int, std::unique_ptr<CIcon>> m_icons;
};

// The application object RunApplication is running, or null outside a run.
CApplication* GetApp();

// Loads string `id` of the program's string table; an absent string gives false and "".
bool LoadResourceString(std::string* out, int id);

// The framework's entry, called by main with the program's application object, the display
// port and the compiled resource image: resources, display, InitInstance, exit status. The
// port is used only for the length of the call.
int RunApplication(CApplication& application, CPort& port, std::span<const std::uint8_t> resources,
                   int argc, char** argv);
