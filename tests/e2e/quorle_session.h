// One run of quorle on the harness's X server, started, watched and driven as a user would.
#pragma once

#include "child_process.h"
#include "dialog_view.h"
#include "x_display.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CQuorleSession
{
public:
    // Starts `program` on `display_name` with `environment` added, and waits for its main
    // window.
    CQuorleSession(const std::string& display_name, const std::string& program,
                   const ENVIRONMENT& environment = {});
    // Kills the program if it is still running.
    ~CQuorleSession() = default;

    pid_t Pid() const { return m_program.Pid(); }
    CXDisplay& X() { return *m_x; }
    // Closes the test's own connection, before the X server is killed under the program:
    // Xlib would end the test itself on a lost connection.
    void Disconnect() { m_x.reset(); }
    WINDOW_ID MainWindow() const { return m_main; }
    // Milliseconds since the program was started.
    double MillisecondsSinceStart() const;

    // Waits until the main window shows `content`; returns that picture. Throws with the
    // last difference seen when it does not within the timeout.
    CRgbImage WaitForImage(FRAME_CONTENT content, DIALOG_LAYOUT layout = LAYOUT_STANDARD,
                           std::chrono::milliseconds timeout = IMAGE_TIMEOUT);

    // The face of the last picture WaitForImage returned.
    RGB_PIXEL Face() const { return m_face; }

    // The display's scale the checks and clicks assume; 1 unless set.
    void SetScale(const DISPLAY_SCALE& scale) { m_scale = scale; }
    const DISPLAY_SCALE& Scale() const { return m_scale; }

    // A left click at the centre of `button`, given in dialog units.
    void Click(const DIALOG_UNITS_RECT& button);
    // The popup menus open now, leaving out those of others (a window manager's) that were
    // there before the program started.
    std::vector<WINDOW_ID> Popups();
    // Gives the main window the keyboard focus, as a window manager would.
    void FocusMain() { m_x->Focus(m_main); }

    // Waits for the program to end; returns its wait status, or throws if it does not end.
    int WaitExit(std::chrono::milliseconds timeout = EXIT_TIMEOUT);
    bool Running() { return m_program.Running(); }
    // What it wrote to its standard error.
    std::string Output() const { return m_program.Stderr(); }

    // The program's state and output, to append to a failure message.
    std::string Context();

private:
    CChildProcess m_program;
    std::unique_ptr<CXDisplay> m_x;
    WINDOW_ID m_main = 0;
    std::chrono::steady_clock::time_point m_start;
    DISPLAY_SCALE m_scale;
    RGB_PIXEL m_face;
    // The face of the first picture that showed the image, which every later one must have.
    std::optional<RGB_PIXEL> m_face_seen;
    std::vector<WINDOW_ID> m_other_popups;
};
