// One run of quorle as a Wayland client of the harness's sway, watched and driven as a user
// would: keys through a virtual keyboard, presses through AT-SPI (the seat has no pointer).
#pragma once

#include "atspi_client.h"
#include "child_process.h"
#include "dialog_view.h"
#include "session_bus.h"
#include "sway_server.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Why the tests' Wayland sessions cannot run here (a missing tool or AT-SPI, with what
// installs it), or "" when they can.
std::string WaylandSessionMissing();

class CWaylandSession
{
public:
    // Starts `program` with WAYLAND_DISPLAY set and no DISPLAY, on `bus`, and waits for its
    // main window.
    CWaylandSession(CSwayServer& sway, const CSessionBus& bus, const std::string& program,
                    const ENVIRONMENT& environment = {});

    pid_t Pid() const { return m_program.Pid(); }
    CAtspiClient Atspi() const { return {Pid(), m_environment}; }

    // The program's window titled `title`, if it has one.
    std::optional<SWAY_VIEW> View(const std::string& title);
    // Waits for it; throws, naming the windows there are, when it does not come.
    SWAY_VIEW WaitForView(const std::string& title,
                          std::chrono::milliseconds timeout = WINDOW_TIMEOUT);
    // Whether it is gone within `timeout`.
    bool WaitForViewGone(const std::string& title,
                         std::chrono::milliseconds timeout = WINDOW_TIMEOUT);

    // The view's client area in device pixels (`scale` to a logical one), through grim.
    CRgbImage Capture(const SWAY_VIEW& view);
    // Waits until the main window shows `content` at an output scale of `scale`.
    CRgbImage WaitForImage(FRAME_CONTENT content, int scale = 1,
                           std::chrono::milliseconds timeout = IMAGE_TIMEOUT);

    // Types `key` with `modifiers` held, named as wtype names them ("shift", "alt"), to
    // the focused window.
    void Key(const std::string& key, const std::vector<std::string>& modifiers = {});
    // Resizes the main window as a user dragging its border would, and waits for the size.
    void Resize(int width, int height);
    // sway's kill: asks the main window to close, as a close box does.
    void Kill();

    // Waits for the program to end; returns its wait status, or throws if it does not end.
    int WaitExit(std::chrono::milliseconds timeout = EXIT_TIMEOUT);
    bool Running() { return m_program.Running(); }
    // The program's state and output and what AT-SPI shows, to append to a failure message.
    std::string Context();

private:
    std::string MainCriteria() const;

    CSwayServer& m_sway;
    ENVIRONMENT m_environment;
    CChildProcess m_program;
};
