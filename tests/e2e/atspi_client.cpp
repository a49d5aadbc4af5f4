// Each call runs the tool once; it waits, with its own deadlines, for what it is asked to use.
#include "atspi_client.h"

#include <sstream>
#include <stdexcept>

namespace
{
// Debian's interpreter: pyatspi is a Debian package, and another python3 first on PATH may
// lack it.
constexpr char PYTHON[] = "/usr/bin/python3";
// Above the tool's own waits (20 s each), which name what they awaited.
constexpr std::chrono::milliseconds TOOL_TIMEOUT{60000};
} // namespace

std::string CAtspiClient::Missing()
{
    try
    {
        CChildProcess::Run({PYTHON, QUORLE_ATSPI_TOOL, "probe"}, {}, TOOL_TIMEOUT);
        return "";
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
}

std::string CAtspiClient::Run(const std::vector<std::string>& command)
{
    std::vector<std::string> argv{PYTHON, QUORLE_ATSPI_TOOL, std::to_string(m_pid)};
    argv.insert(argv.end(), command.begin(), command.end());
    return CChildProcess::Run(argv, m_environment, TOOL_TIMEOUT);
}

void CAtspiClient::Press(const std::string& window_title, const std::string& button)
{
    Run({"press", window_title, button});
}

std::vector<std::string> CAtspiClient::MenuItems()
{
    std::stringstream lines(Run({"menu"}));
    std::vector<std::string> items;
    for (std::string line; std::getline(lines, line);)
        items.push_back(line);
    return items;
}

std::vector<std::pair<std::string, bool>> CAtspiClient::MenuItemStates()
{
    std::stringstream lines(Run({"menu-states"}));
    std::vector<std::pair<std::string, bool>> items;
    for (std::string line; std::getline(lines, line);)
    {
        const std::size_t tab = line.rfind('\t');
        items.emplace_back(line.substr(0, tab),
                           tab != std::string::npos && line.substr(tab + 1) == "enabled");
    }
    return items;
}

void CAtspiClient::Choose(const std::string& item)
{
    Run({"choose", item});
}

std::string CAtspiClient::Tree()
{
    try
    {
        return Run({"tree"});
    }
    catch (const std::exception& e)
    {
        return std::string("(no accessible tree: ") + e.what() + ")";
    }
}
