// Starting a session dbus-daemon that prints its address on a pipe once it listens.
#include "session_bus.h"

#include "ready_pipe.h"

#include <csignal>
#include <stdexcept>

namespace
{
// The daemon starts in milliseconds; this covers a heavily loaded machine.
constexpr auto START_TIMEOUT = std::chrono::seconds(30);
} // namespace

bool CSessionBus::Installed()
{
    return CChildProcess::OnPath("dbus-daemon");
}

void CSessionBus::Start()
{
    CReadyPipe address;
    // The services it starts on demand (the accessibility bus launcher, which starts the
    // registry) run with its environment and end when it does. The launcher puts the
    // accessibility bus's socket in XDG_RUNTIME_DIR, or else in ~/.cache: were that shared,
    // parallel tests would take each other's. SIGTERM on our death ends the daemon.
    m_runtime_dir.Make("bus");
    m_process = std::make_unique<CChildProcess>();
    m_process->Start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                      "--print-address=" + std::to_string(address.WriteEnd())},
                     {{"XDG_RUNTIME_DIR", m_runtime_dir.Path()}}, SIGTERM, address.WriteEnd());
    address.CloseWriteEnd();
    m_address = address.ReadLine(START_TIMEOUT);
    if (!m_address.empty())
        return;
    const std::string output = m_process->Stderr();
    m_process.reset();
    throw std::runtime_error("dbus-daemon did not print its address within " +
                             std::to_string(START_TIMEOUT.count()) + " s" +
                             (output.empty() ? "" : "; its output:\n" + output));
}
