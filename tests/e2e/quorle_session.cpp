// Starting quorle, finding its dialog and checking what the dialog shows.
#include "quorle_session.h"

#include "deadline.h"

#include <csignal>
#include <stdexcept>

RGB_PIXEL DialogFace(const CRgbImage& client)
{
    return client.Width() > 0 && client.Height() > 0 ? client.At(0, 0) : RGB_PIXEL{};
}

CQuorleSession::CQuorleSession(const std::string& display_name, const std::string& program,
                               const ENVIRONMENT& environment)
    : m_x(std::make_unique<CXDisplay>(display_name))
{
    ENVIRONMENT all = environment;
    all.emplace_back("DISPLAY", display_name);
    m_start = std::chrono::steady_clock::now();
    // SIGKILL on our death: nothing of the program has to survive a crashed test.
    m_program.Start({program}, all, SIGKILL);
    try
    {
        m_main = m_x->WaitForTitle(MAIN_TITLE, WINDOW_TIMEOUT, [this] { return !Running(); });
    }
    catch (const std::exception& e)
    {
        throw std::runtime_error(std::string(e.what()) + "\n" + Context());
    }
}

double CQuorleSession::MillisecondsSinceStart() const
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start)
        .count();
}

IMAGE_DIFF CQuorleSession::Check(const CRgbImage& client, FRAME_CONTENT content,
                                 DIALOG_LAYOUT layout)
{
    const int side = ImageSide(client.Width(), client.Height());
    IMAGE_DIFF diff = CompareAt(client, IMAGE_LEFT, IMAGE_TOP, ExpectedImage(content, side));
    if (!diff.empty())
    {
        diff.first = std::string("the image is not ") + Describe(content) +
                     " at N = " + std::to_string(side) + ": " + std::to_string(diff.mismatches) +
                     " pixels differ, first " + diff.first;
        return diff;
    }
    const PIXEL_RECT image{IMAGE_LEFT, IMAGE_TOP, side, side};
    // With another font the buttons move and change size, but stay left of the image.
    const std::vector<PIXEL_RECT> drawn =
        layout == LAYOUT_STANDARD
            ? std::vector<PIXEL_RECT>{OK_BUTTON, CANCEL_BUTTON, RENDER_BUTTON, image}
            : std::vector<PIXEL_RECT>{PIXEL_RECT{0, 0, IMAGE_LEFT, client.Height()}, image};
    const RGB_PIXEL face = DialogFace(client);
    diff = CompareOutside(client, drawn, face);
    if (!diff.empty())
        diff.first = "outside the image and the buttons " + std::to_string(diff.mismatches) +
                     " pixels are not the face colour " + Describe(face) + ", first " +
                     diff.first;
    return diff;
}

CRgbImage CQuorleSession::WaitForImage(FRAME_CONTENT content, DIALOG_LAYOUT layout,
                                       std::chrono::milliseconds timeout)
{
    CRgbImage client;
    IMAGE_DIFF diff;
    const bool shown = WaitUntil(
        [&]
        {
            client = m_x->Capture(m_main);
            diff = Check(client, content, layout);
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

void CQuorleSession::Click(const PIXEL_RECT& button)
{
    m_x->Click(m_main, button.x + button.width / 2, button.y + button.height / 2);
}

int CQuorleSession::WaitExit(std::chrono::milliseconds timeout)
{
    int status = 0;
    if (!m_program.WaitExit(timeout, &status))
        throw std::runtime_error("quorle did not end within " + std::to_string(timeout.count()) +
                                 " ms\n" + Context());
    return status;
}

std::string CQuorleSession::Context()
{
    int status = 0;
    std::string state = m_program.Running() ? "quorle is running"
                        : m_program.WaitExit({}, &status)
                            ? "quorle " + CChildProcess::DescribeStatus(status)
                            : "quorle is not running";
    const std::string output = m_program.Stderr();
    return state + (output.empty() ? "; it wrote nothing" : "; its output:\n" + output);
}
