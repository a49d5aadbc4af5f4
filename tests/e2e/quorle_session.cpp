// Starting quorle, finding its dialog and checking what the dialog shows.
#include "quorle_session.h"

#include "deadline.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <stdexcept>

RGB_PIXEL DialogFace(const CRgbImage& client)
{
    return client.Width() > 0 && client.Height() > 0 ? client.At(0, 0) : RGB_PIXEL{};
}

int DISPLAY_SCALE::Device(int client) const
{
    return device * static_cast<int>(std::lround(client * text));
}

PIXEL_RECT DISPLAY_SCALE::Device(const PIXEL_RECT& client) const
{
    const int left = Device(client.x);
    const int top = Device(client.y);
    return {left, top, Device(client.x + client.width) - left,
            Device(client.y + client.height) - top};
}

int DISPLAY_SCALE::Client(int device_size) const
{
    const int rounded_up = (device_size + device - 1) / device * device;
    int client = 0;
    while (Device(client + 1) <= rounded_up)
        ++client;
    return client;
}

CQuorleSession::CQuorleSession(const std::string& display_name, const std::string& program,
                               const ENVIRONMENT& environment)
    : m_x(std::make_unique<CXDisplay>(display_name))
{
    m_other_popups = m_x->Popups();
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
                                 DIALOG_LAYOUT layout, const DISPLAY_SCALE& scale)
{
    // The program lays the dialog out in client pixels and stretches the picture from the
    // frame buffer straight to its side on the device.
    const int side = ImageSide(scale.Client(client.Width()), scale.Client(client.Height()));
    const int left = scale.Device(IMAGE_LEFT);
    const int top = scale.Device(IMAGE_TOP);
    const int device_side = scale.Device(side);
    IMAGE_DIFF diff = CompareAt(client, left, top, ExpectedImage(content, device_side));
    if (!diff.empty())
    {
        diff.first = std::string("the image is not ") + Describe(content) +
                     " at N = " + std::to_string(side) + " (" + std::to_string(device_side) +
                     " device pixels): " + std::to_string(diff.mismatches) +
                     " pixels differ, first " + diff.first;
        return diff;
    }
    const PIXEL_RECT image{left, top, device_side, device_side};
    // With another font the buttons move and change size, but stay left of the image.
    const std::vector<PIXEL_RECT> drawn =
        layout == LAYOUT_STANDARD
            ? std::vector<PIXEL_RECT>{scale.Device(OK_BUTTON), scale.Device(CANCEL_BUTTON),
                                      scale.Device(RENDER_BUTTON), image}
            : std::vector<PIXEL_RECT>{PIXEL_RECT{0, 0, left, client.Height()}, image};
    const RGB_PIXEL face = DialogFace(client);
    diff = CompareOutside(client, drawn, face);
    if (!diff.empty())
        diff.first = "outside the image and the buttons " + std::to_string(diff.mismatches) +
                     " pixels are not the face colour " + Describe(face) + ", first " + diff.first;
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
            diff = Check(client, content, layout, m_scale);
            return diff.empty();
        },
        timeout, std::chrono::milliseconds(1));
    if (!shown)
        throw std::runtime_error("the " + std::to_string(client.Width()) + " x " +
                                 std::to_string(client.Height()) + " dialog did not show " +
                                 Describe(content) + " within " + std::to_string(timeout.count()) +
                                 " ms: " + diff.first + "\n" + Context());
    m_face = DialogFace(client);
    return client;
}

std::vector<WINDOW_ID> CQuorleSession::Popups()
{
    std::vector<WINDOW_ID> popups = m_x->Popups();
    std::erase_if(popups,
                  [this](WINDOW_ID popup) {
                      return std::find(m_other_popups.begin(), m_other_popups.end(), popup) !=
                             m_other_popups.end();
                  });
    return popups;
}

void CQuorleSession::Click(const PIXEL_RECT& button)
{
    const PIXEL_RECT device = m_scale.Device(button);
    m_x->Click(m_main, device.x + device.width / 2, device.y + device.height / 2);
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
