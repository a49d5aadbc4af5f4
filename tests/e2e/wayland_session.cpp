// Starting quorle on sway, finding its windows in sway's tree and reading them with grim.
#include "wayland_session.h"

#include "deadline.h"
#include "ppm_image.h"

#include <csignal>
#include <stdexcept>

namespace
{
// A capture or a typed key takes milliseconds; this covers a heavily loaded machine.
constexpr std::chrono::milliseconds TOOL_TIMEOUT{30000};

// Merges three sources in a fixed order: sway's variables, the bus address, then the caller's
// entries. Nothing is deduplicated here, so a name the caller repeats is in the list twice, the
// caller's value last.
ENVIRONMENT ProgramEnvironment(const CSwayServer& sway, const CSessionBus& bus,
                               const ENVIRONMENT& environment)
{
    ENVIRONMENT all = sway.ClientEnvironment();
    all.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    all.insert(all.end(), environment.begin(), environment.end());
    return all;
}
} // namespace

// Checks the command-line tools first and asks for AT-SPI only when none is missing. With grim and
// dbus-daemon absent the result starts "not installed: grim, dbus-daemon".
std::string WaylandSessionMissing()
{
    std::string missing = CSwayServer::MissingTools();
    if (!CSessionBus::Installed())
        missing += (missing.empty() ? "" : ", ") + std::string("dbus-daemon");
    if (!missing.empty())
        return "not installed: " + missing + " (scripts/setup installs them)";
    if (const std::string why = CAtspiClient::Missing(); !why.empty())
        return "AT-SPI cannot be used (scripts/setup installs python3-pyatspi): " + why;
    return "";
}

// Keeps a reference to `sway`, which must outlive the session. The merged environment is stored
// because Atspi() hands the same one to its client.
CWaylandSession::CWaylandSession(CSwayServer& sway, const CSessionBus& bus,
                                 const std::string& program, const ENVIRONMENT& environment)
    : m_sway(sway), m_environment(ProgramEnvironment(sway, bus, environment))
{
    // SIGKILL on our death: nothing of the program has to survive a crashed test. No
    // DISPLAY, so it cannot fall back to X11; NO_AT_BRIDGE would hide it from AT-SPI.
    m_program.Start({program}, m_environment, SIGKILL, -1, {"DISPLAY", "NO_AT_BRIDGE"});
    try
    {
        WaitForView(MAIN_TITLE);
    }
    catch (const std::exception& e)
    {
        // Context() still works here, as the members are alive until the exception leaves the
        // constructor. They are then destroyed, but ~CWaylandSession does not run.
        throw std::runtime_error(std::string(e.what()) + "\n" + Context());
    }
}

// Asks sway for the tree on each call and returns a copy, so its rectangle does not follow later
// moves. Pid and exact title must both match; the first match wins.
std::optional<SWAY_VIEW> CWaylandSession::View(const std::string& title)
{
    for (const SWAY_VIEW& view : m_sway.Views())
        if (view.pid == m_program.Pid() && view.title == title)
            return view;
    return std::nullopt;
}

SWAY_VIEW CWaylandSession::WaitForView(const std::string& title, std::chrono::milliseconds timeout)
{
    std::optional<SWAY_VIEW> found;
    // Also stops when the program ends, so a crash at start fails at once instead of after the
    // full timeout. `found`, not the result of the wait, tells the two apart.
    WaitUntil([&] { return (found = View(title)) || !Running(); }, timeout,
              std::chrono::milliseconds(10));
    if (found)
        return *found;
    std::string seen;
    for (const SWAY_VIEW& view : m_sway.Views())
        seen += (seen.empty() ? "" : ", ") + ("\"" + view.title + "\" of app_id \"" + view.app_id +
                                              "\", pid " + std::to_string(view.pid));
    throw std::runtime_error("no window titled \"" + title + "\" of quorle in sway's tree; " +
                             "windows there: " + (seen.empty() ? "none" : seen));
}

// Also true when the window never existed or went because the program died; a caller that needs
// the program alive checks Running() as well.
bool CWaylandSession::WaitForViewGone(const std::string& title, std::chrono::milliseconds timeout)
{
    return WaitUntil([&] { return !View(title); }, timeout, std::chrono::milliseconds(10));
}

CRgbImage CWaylandSession::Capture(const SWAY_VIEW& view)
{
    // Each capture overwrites the same file, so captures on one sway must not overlap.
    const std::string file = m_sway.RuntimeDir() + "/capture.ppm";
    // A view at 10,20 of 400 by 300 gives the region "10,20 400x300"; at an output scale of 2 the
    // picture is 800 by 600.
    const PIXEL_RECT& r = view.rect;
    // grim takes a region in logical pixels and writes it at the output's scale.
    CChildProcess::Run({"grim", "-t", "ppm", "-g",
                        std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                            std::to_string(r.width) + "x" + std::to_string(r.height),
                        file},
                       m_sway.ClientEnvironment(), TOOL_TIMEOUT);
    return ReadPpm(file);
}

CRgbImage CWaylandSession::WaitForImage(FRAME_CONTENT content, int scale,
                                        std::chrono::milliseconds timeout)
{
    try
    {
        // The view is looked up anew for each capture, so a window that moves or changes size
        // meanwhile is still read at its current place.
        return WaitForDialogView([this] { return Capture(WaitForView(MAIN_TITLE)); }, content,
                                 LAYOUT_STANDARD, scale == 2 ? SCALE_2X_GDK : SCALE_1X, timeout);
    }
    catch (const std::exception& e)
    {
        throw std::runtime_error(std::string(e.what()) + "\n" + Context());
    }
}

void CWaylandSession::Key(const std::string& key, const std::vector<std::string>& modifiers)
{
    // A keyboard of its own, whose keymap reaches the client on the wl_keyboard it already
    // has (the server's idle one keeps it), before the keys.
    std::vector<std::string> argv{"wtype"};
    for (const std::string& m : modifiers)
        argv.insert(argv.end(), {"-M", m});
    argv.insert(argv.end(), {"-k", key});
    // Released in reverse order of pressing: F10 with shift becomes "wtype -M shift -k F10 -m
    // shift".
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        argv.insert(argv.end(), {"-m", *m});
    CChildProcess::Run(argv, m_sway.ClientEnvironment(), TOOL_TIMEOUT);
}

std::string CWaylandSession::MainCriteria() const
{
    // sway matches titles as regular expressions; the anchors keep out windows whose title merely
    // contains the main one. The trailing space separates the criteria from the command appended
    // to them.
    return "[pid=" + std::to_string(m_program.Pid()) + " title=\"^" + MAIN_TITLE + "$\"] ";
}

void CWaylandSession::Resize(int width, int height)
{
    m_sway.Command(MainCriteria() + "resize set width " + std::to_string(width) + " px height " +
                   std::to_string(height) + " px");
    // Declared outside the lambda so that the failure message can give the last size seen.
    SWAY_VIEW view;
    if (!WaitUntil(
            [&]
            {
                view = WaitForView(MAIN_TITLE);
                return view.rect.width == width && view.rect.height == height;
            },
            WINDOW_TIMEOUT, std::chrono::milliseconds(10)))
        throw std::runtime_error("the window is " + std::to_string(view.rect.width) + " x " +
                                 std::to_string(view.rect.height) + " " +
                                 std::to_string(WINDOW_TIMEOUT.count()) + " ms after a resize to " +
                                 std::to_string(width) + " x " + std::to_string(height) + "\n" +
                                 Context());
}

// Returns once sway has accepted the command, not when the program has ended; WaitExit() waits for
// that.
void CWaylandSession::Kill()
{
    m_sway.Command(MainCriteria() + "kill");
}

// The result is the raw wait status, not an exit code; CChildProcess::DescribeStatus puts it into
// words.
int CWaylandSession::WaitExit(std::chrono::milliseconds timeout)
{
    int status = 0;
    if (!m_program.WaitExit(timeout, &status))
        throw std::runtime_error("quorle did not end within " + std::to_string(timeout.count()) +
                                 " ms\n" + Context());
    return status;
}

std::string CWaylandSession::Context()
{
    const std::string report = m_program.Report("quorle");
    // The AT-SPI tree is asked for only while the program runs; after its end the report stands
    // alone.
    return m_program.Running() ? report + "\nwhat AT-SPI lists:\n" + Atspi().Tree() : report;
}
