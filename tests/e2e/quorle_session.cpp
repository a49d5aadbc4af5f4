// Starting quorle, finding its dialog and checking what the dialog shows.
#include "quorle_session.h"

#include <algorithm>
#include <csignal>
#include <stdexcept>

CQuorleSession::CQuorleSession(const std::string& display_name, const std::string& program,
                               const ENVIRONMENT& environment)
    : m_x(std::make_unique<CXDisplay>(display_name))
{
    m_other_popups = m_x->Popups();
    ENVIRONMENT all = environment;
    all.emplace_back("DISPLAY", display_name);
    m_start = std::chrono::steady_clock::now();
    // SIGKILL on our death: nothing of the program has to survive a crashed test. Without
    // WAYLAND_DISPLAY a toolkit that prefers Wayland still comes to our X server.
    m_program.Start({program}, all, SIGKILL, -1, {"WAYLAND_DISPLAY"});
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

CRgbImage CQuorleSession::WaitForImage(FRAME_CONTENT content, DIALOG_LAYOUT layout,
                                       std::chrono::milliseconds timeout)
{
    CRgbImage client;
    try
    {
        client = WaitForDialogView([this] { return m_x->Capture(m_main); }, content, layout,
                                   m_scale, timeout, m_face_seen);
    }
    catch (const std::exception& e)
    {
        throw std::runtime_error(std::string(e.what()) + "\n" + Context());
    }
    m_face = DialogFace(client);
    // Only a client that showed a picture proves the window was painted: one too small for
    // it shows nothing but face, which a window not yet painted (black) matches as well.
    if (!m_face_seen &&
        m_scale.ImageSide(m_scale.Client(client.Width()), m_scale.Client(client.Height())) > 0)
        m_face_seen = m_face;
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

void CQuorleSession::Click(const DIALOG_UNITS_RECT& button)
{
    const PIXEL_RECT device = m_scale.Place(button);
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
    return m_program.Report("quorle");
}
