// quorle as the stress tests run it: its own environment, its pid, and checks of its picture.
#pragma once

#include "child_process.h"
#include "expected_image.h"
#include "quorle_session.h"
#include "x_display.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using ENVIRONMENT = std::vector<std::pair<std::string, std::string>>;

enum DIALOG_LAYOUT
{
    LAYOUT_STANDARD, // the dialog font is IPA P Gothic: buttons where the e2e harness has them
    LAYOUT_ANY,      // another font: the buttons' column is not checked
};

// Differences of a client picture from `content` at the picture's size: the image, and the
// face colour everywhere else but on the buttons.
IMAGE_DIFF CheckPicture(const CRgbImage& client, FRAME_CONTENT content, DIALOG_LAYOUT layout);

// Differences of the part of a client area that the screen shows from `content`, right of
// the buttons' column: the client is `width` x `height` with its top-left corner at screen
// (`x0`, `y0`), and may reach past the screen's edges.
IMAGE_DIFF CheckVisiblePart(const CRgbImage& screen, int x0, int y0, int width, int height,
                            FRAME_CONTENT content);

class CStressProgram
{
public:
    // Starts `program` on `display_name` with `environment` added, and waits for its dialog.
    CStressProgram(const std::string& display_name, const std::string& program,
                   const ENVIRONMENT& environment = {});

    pid_t Pid() const { return m_process.Pid(); }
    CXDisplay& X() { return *m_x; }
    // Closes the test's connection first, before the X server is killed under the program:
    // Xlib would end the test itself on a lost connection.
    void Disconnect() { m_x.reset(); }
    WINDOW_ID Main() const { return m_main; }
    bool Running() { return m_process.Running(); }
    std::string Output() const { return m_process.Stderr(); }
    // Its state and output, for a failure message.
    std::string Context();

    // Waits until the dialog shows `content`; throws with the last difference if it does not.
    CRgbImage WaitForImage(FRAME_CONTENT content, DIALOG_LAYOUT layout = LAYOUT_STANDARD,
                           std::chrono::milliseconds timeout = IMAGE_TIMEOUT);
    void Click(const PIXEL_RECT& button);
    // Waits for the end; returns the wait status, or throws if it does not come.
    int WaitExit(std::chrono::milliseconds timeout = EXIT_TIMEOUT);

private:
    CChildProcess m_process;
    std::unique_ptr<CXDisplay> m_x;
    WINDOW_ID m_main = 0;
};
