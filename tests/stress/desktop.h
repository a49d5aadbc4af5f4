// A window manager on the harness's X server, and what a user asks of it: minimise,
// restore, maximise, and what it reports back.
#pragma once

#include "child_process.h"
#include "x_display.h"

#include <chrono>
#include <string>

// Openbox on a display, with the test's own configuration.
class COpenbox
{
public:
    // Starts it and waits until it manages the screen (it names its check window on the
    // root, and that window names itself). Throws with its output when it does not.
    void Start(const std::string& display_name, const std::string& config_file,
               std::chrono::milliseconds timeout);
    bool Running() { return m_process.Running(); }
    std::string Output() const { return m_process.Stderr(); }

private:
    CChildProcess m_process;
};

// A second connection for what CXDisplay does not do: EWMH requests and state, and the
// whole screen.
class CDesktop
{
public:
    explicit CDesktop(const std::string& display_name);
    CDesktop(const CDesktop&) = delete;
    CDesktop& operator=(const CDesktop&) = delete;
    ~CDesktop();

    // The manager's check window names itself (EWMH _NET_SUPPORTING_WM_CHECK).
    bool ManagerRunning();
    // As a task bar does: WM_CHANGE_STATE to IconicState, and _NET_ACTIVE_WINDOW.
    void Iconify(WINDOW_ID window);
    void Activate(WINDOW_ID window);
    // As a title bar's maximise button does: _NET_WM_STATE with both maximised states.
    void SetMaximised(WINDOW_ID window, bool maximised);
    bool Maximised(WINDOW_ID window);
    // Asks the server (so the manager) for a new client size; does not wait.
    void RequestSize(WINDOW_ID window, int width, int height);
    // Waits until the manager has dealt with everything that reached it before: requests
    // sent to it, and windows that went away (their frames go with them). Throws, naming
    // `what` was awaited, when it does not answer within `timeout`.
    void SyncWithManager(const std::string& what, std::chrono::milliseconds timeout);
    // The window with the keyboard focus, or None (0).
    WINDOW_ID FocusWindow();
    // The client's top-left corner on the screen.
    void Origin(WINDOW_ID window, int* x, int* y);
    int ScreenWidth();
    int ScreenHeight();
    // The screen as it is seen, everything on it.
    CRgbImage CaptureScreen();
    // Replaces the resource database on the root window (RESOURCE_MANAGER), as xrdb does.
    void SetResources(const std::string& resources);

private:
    bool HasState(WINDOW_ID window, const char* state);
    void SendToRoot(WINDOW_ID window, const char* message, long l0, long l1, long l2, long l3);

    _XDisplay* m_display = nullptr;
    // Never mapped: the manager's answers about it are what SyncWithManager waits for.
    WINDOW_ID m_probe = 0;
};
