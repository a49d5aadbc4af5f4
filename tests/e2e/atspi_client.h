// A program's accessible objects, read and pressed through the AT-SPI tool of tests/a11y.
#pragma once

#include "child_process.h"

#include <string>
#include <utility>
#include <vector>

class CAtspiClient
{
public:
    // Why the tool cannot run here ("" when it can): no Debian python3 or no pyatspi.
    static std::string Missing();

    // The program `pid` on the session bus of `environment`'s DBUS_SESSION_BUS_ADDRESS.
    CAtspiClient(pid_t pid, ENVIRONMENT environment)
        : m_pid(pid), m_environment(std::move(environment))
    {
    }

    // Runs the click action of push button `button` in the window titled `window_title`.
    void Press(const std::string& window_title, const std::string& button);
    // Waits for the program's popup menu; its items' names, separators left out.
    std::vector<std::string> MenuItems();
    // The same, each with whether it is enabled.
    std::vector<std::pair<std::string, bool>> MenuItemStates();
    // Runs the click action of the popup menu's item `item`.
    void Choose(const std::string& item);
    // The accessible tree, one object a line, for failure messages.
    std::string Tree();

private:
    std::string Run(const std::vector<std::string>& command);

    pid_t m_pid;
    ENVIRONMENT m_environment;
};
