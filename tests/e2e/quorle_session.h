// One run of quorle on the harness's X server, started, watched and driven as a user would.
#pragma once

#include "child_process.h"
#include "expected_image.h"
#include "x_display.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline constexpr char MAIN_TITLE[] = "quorle";
inline constexpr char ABOUT_TITLE[] = "quorleのﾊﾞｰｼﾞｮﾝ情報";

// Client size at start and the buttons, in client pixels.
inline constexpr int START_CLIENT_WIDTH = 571;
inline constexpr int START_CLIENT_HEIGHT = 444;
inline constexpr PIXEL_RECT OK_BUTTON{12, 11, 88, 23};
inline constexpr PIXEL_RECT CANCEL_BUTTON{12, 46, 88, 23};
inline constexpr PIXEL_RECT RENDER_BUTTON{12, 80, 89, 46};

// The dialog's face as a client picture shows it, whatever colour the system has for it: its
// top-left pixel, which no control and no picture ever covers; black for an empty client.
RGB_PIXEL DialogFace(const CRgbImage& client);

// Generous: the first start of a process may build font caches, a sanitizer build renders
// several times slower, and a wait ends as soon as its condition holds.
inline constexpr std::chrono::milliseconds WINDOW_TIMEOUT{15000};
inline constexpr std::chrono::milliseconds IMAGE_TIMEOUT{10000};
inline constexpr std::chrono::milliseconds EXIT_TIMEOUT{5000};

using ENVIRONMENT = std::vector<std::pair<std::string, std::string>>;

// How the program shows its client pixels on a scaled display. Text scales by `text`
// (Xft.dpi / 96): an edge at client pixel x lies at round(x × text) in GTK's coordinates, and
// a picture of side n has the side round(n × text). GDK then multiplies those by its integer
// `device` scale (GDK_SCALE) and rounds a device size up to whole GTK pixels.
struct DISPLAY_SCALE
{
    double text = 1.0;
    int device = 1;

    int Device(int client) const;
    PIXEL_RECT Device(const PIXEL_RECT& client) const;
    // The client size that a device size shows: the largest whose edge still fits.
    int Client(int device_size) const;
};

enum DIALOG_LAYOUT
{
    LAYOUT_STANDARD, // the dialog font is IPA P Gothic: the buttons are where the constants say
    LAYOUT_ANY,      // another font: the buttons' column is not checked
};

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

    // Differences of a client picture (in device pixels) from `content` drawn at the
    // picture's size, with the buttons' face colour everywhere outside the image and the buttons.
    static IMAGE_DIFF Check(const CRgbImage& client, FRAME_CONTENT content,
                            DIALOG_LAYOUT layout = LAYOUT_STANDARD,
                            const DISPLAY_SCALE& scale = {});
    // Waits until the main window shows `content`; returns that picture. Throws with the
    // last difference seen when it does not within the timeout.
    CRgbImage WaitForImage(FRAME_CONTENT content, DIALOG_LAYOUT layout = LAYOUT_STANDARD,
                           std::chrono::milliseconds timeout = IMAGE_TIMEOUT);

    // The face of the last picture WaitForImage returned.
    RGB_PIXEL Face() const { return m_face; }

    // The display's scale the checks and clicks assume; 1 unless set.
    void SetScale(const DISPLAY_SCALE& scale) { m_scale = scale; }
    const DISPLAY_SCALE& Scale() const { return m_scale; }

    // A left click at the centre of `button`, given in client pixels.
    void Click(const PIXEL_RECT& button);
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
    std::vector<WINDOW_ID> m_other_popups;
};
