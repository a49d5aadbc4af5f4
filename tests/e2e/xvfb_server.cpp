// Starting Xvfb with -displayfd: it takes a free display and writes the number once it listens.
#include "xvfb_server.h"

#include "ready_pipe.h"

#include <csignal>
#include <stdexcept>

namespace
{
// Xvfb is up in well under a second; this covers a heavily loaded machine.
constexpr auto START_TIMEOUT = std::chrono::seconds(30);
} // namespace

bool CXvfbServer::Installed()
{
    return CChildProcess::OnPath("Xvfb");
}

void CXvfbServer::Start(const std::string& screen)
{
    CReadyPipe number;
    // SIGTERM on our death lets Xvfb remove its socket file. With -displayfd Xvfb writes no
    // lock file and replaces a display's socket file: what keeps two servers off one display
    // is its abstract socket, which only one process can hold, so "-nolisten local" (no
    // abstract socket) must not be given. -noreset: a server resets when its last client
    // leaves and refuses connections meanwhile, and the tests' clients come and go.
    m_process = std::make_unique<CChildProcess>();
    m_process->Start({"Xvfb", "-displayfd", std::to_string(number.WriteEnd()), "-screen", "0",
                      screen, "-nolisten", "tcp", "-noreset"},
                     {}, SIGTERM, number.WriteEnd());
    number.CloseWriteEnd();
    const std::string display = number.ReadLine(START_TIMEOUT);
    if (!display.empty() && m_process->Running())
    {
        m_display_name = ":" + display;
        return;
    }
    // The pipe also ends as Xvfb exits, a moment before the exit can be seen.
    const bool ended = m_process->WaitExit(std::chrono::milliseconds(2000), nullptr);
    std::string failure = ended ? "Xvfb ended at start"
                                : "Xvfb did not report its display within " +
                                      std::to_string(START_TIMEOUT.count()) + " s";
    const std::string output = m_process->Stderr();
    if (!output.empty())
        failure += "; its output:\n" + output;
    m_process.reset();
    throw std::runtime_error(failure);
}
