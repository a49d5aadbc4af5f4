// Starting quorle with the stress tests' environment and checking what its dialog shows.
#include "stress_program.h"

#include "deadline.h"

#include <algorithm>
#include <csignal>
#include <stdexcept>

// Starts quorle on a given X display, waits for its dialog and compares captured pixels with the
// picture the dialog should show. The constructor must find the main window before captures and
// clicks have a target. Waiting for a picture repeats capture and CheckPicture until no pixel
// differs, and failures of these waits carry the process's state and output from Context. In
// CheckPicture an image mismatch returns at once, so the face colour is compared only around a
// correct image.
IMAGE_DIFF CheckPicture(const CRgbImage& client, FRAME_CONTENT content, DIALOG_LAYOUT layout)
{
    if (layout == LAYOUT_STANDARD)
        return CQuorleSession::Check(client, content);
    const int side = ImageSide(client.Width(), client.Height());
    IMAGE_DIFF diff = CompareAt(client, IMAGE_LEFT, IMAGE_TOP, ExpectedImage(content, side));
    if (!diff.empty())
    {
        diff.first = std::string("the image is not ") + Describe(content) +
                     " at N = " + std::to_string(side) + ": " + std::to_string(diff.mismatches) +
                     " pixels differ, first " + diff.first;
        return diff;
    }
    // The buttons sit left of the image whatever the font.
    diff = CompareOutside(client,
                          {PIXEL_RECT{0, 0, IMAGE_LEFT, client.Height()},
                           PIXEL_RECT{IMAGE_LEFT, IMAGE_TOP, side, side}},
                          FACE_COLOR);
    if (!diff.empty())
        diff.first = "right of the buttons " + std::to_string(diff.mismatches) +
                     " pixels outside the image are not the face colour, first " + diff.first;
    return diff;
}

// Works from a capture of the whole screen, so the client's size and place come from the caller;
// nothing left of IMAGE_LEFT is compared.
IMAGE_DIFF CheckVisiblePart(const CRgbImage& screen, int x0, int y0, int width, int height,
                            FRAME_CONTENT content)
{
    const int side = ImageSide(width, height);
    const CRgbImage image = ExpectedImage(content, side);
    const PIXEL_RECT image_rect{IMAGE_LEFT, IMAGE_TOP, side, side};
    IMAGE_DIFF diff;
    // Both ranges are clipped to the screen. With y0 = -30, height 444 and a screen 768 high, sy
    // runs from 0 to 413, which is client rows 30 to 443. A client wholly off the screen compares
    // no pixels.
    for (int sy = std::max(y0, 0); sy < std::min(y0 + height, screen.Height()); ++sy)
        for (int sx = std::max(x0 + IMAGE_LEFT, 0); sx < std::min(x0 + width, screen.Width()); ++sx)
        {
            const int cx = sx - x0, cy = sy - y0;
            const RGB_PIXEL expected = image_rect.Contains(cx, cy)
                                           ? image.At(cx - IMAGE_LEFT, cy - IMAGE_TOP)
                                           : FACE_COLOR;
            // The count rises for each differing pixel, but only the first in row order is
            // described.
            if (screen.At(sx, sy) != expected && diff.mismatches++ == 0)
                diff.first = "client (" + std::to_string(cx) + ", " + std::to_string(cy) + ") is " +
                             Describe(screen.At(sx, sy)) + ", expected " + Describe(expected);
        }
    if (!diff.empty())
        diff.first = "the visible part of the " + std::to_string(width) + " x " +
                     std::to_string(height) + " client does not show " + Describe(content) +
                     " at N = " + std::to_string(side) + ": " + std::to_string(diff.mismatches) +
                     " pixels differ, first " + diff.first;
    return diff;
}

// The connection is opened before the process starts, so a failure to connect leaves no program
// behind.
CStressProgram::CStressProgram(const std::string& display_name, const std::string& program,
                               const ENVIRONMENT& environment)
    : m_x(std::make_unique<CXDisplay>(display_name))
{
    ENVIRONMENT all = environment;
    all.emplace_back("DISPLAY", display_name);
    // SIGKILL on our death: nothing of the program has to survive a crashed test.
    m_process.Start({program}, all, SIGKILL);
    try
    {
        // The predicate lets the wait notice a program that has already ended.
        m_main = m_x->WaitForTitle(MAIN_TITLE, WINDOW_TIMEOUT, [this] { return !Running(); });
    }
    catch (const std::exception& e)
    {
        // Context must be read here, while m_process still exists; the members are destroyed once
        // the exception leaves the constructor.
        throw std::runtime_error(std::string(e.what()) + "\n" + Context());
    }
}

std::string CStressProgram::Context()
{
    int status = 0;
    // The empty timeout is zero, so an ended program's status is collected without waiting for it.
    const std::string state = m_process.Running() ? "quorle is running"
                              : m_process.WaitExit({}, &status)
                                  ? "quorle " + CChildProcess::DescribeStatus(status)
                                  : "quorle is not running";
    const std::string output = m_process.Stderr();
    return state + (output.empty() ? "; it wrote nothing" : "; its output:\n" + output);
}

CRgbImage CStressProgram::WaitForImage(FRAME_CONTENT content, DIALOG_LAYOUT layout,
                                       std::chrono::milliseconds timeout)
{
    // Both live outside the lambda so that the last attempt's size and difference reach the error
    // message, and the caller gets the very capture that passed.
    CRgbImage client;
    IMAGE_DIFF diff;
    const bool shown = WaitUntil(
        [&]
        {
            client = m_x->Capture(m_main);
            diff = CheckPicture(client, content, layout);
            return diff.empty();
        },
        timeout, std::chrono::milliseconds(1));
    if (!shown)
        throw std::runtime_error("the " + std::to_string(client.Width()) + " x " +
                                 std::to_string(client.Height()) + " dialog did not show " +
                                 Describe(content) + " within " + std::to_string(timeout.count()) +
                                 " ms: " + diff.first + "\n" + Context());
    return client;
}

void CStressProgram::Click(const PIXEL_RECT& button)
{
    // Aims at the middle, rounded down: a button at (12, 11) of 88 x 23 is clicked at (56, 22).
    m_x->Click(m_main, button.x + button.width / 2, button.y + button.height / 2);
}

int CStressProgram::WaitExit(std::chrono::milliseconds timeout)
{
    int status = 0;
    if (!m_process.WaitExit(timeout, &status))
        throw std::runtime_error("quorle did not end within " + std::to_string(timeout.count()) +
                                 " ms\n" + Context());
    // This is the raw wait status, not the exit code: on Linux an exit with 3 gives 768.
    return status;
}
