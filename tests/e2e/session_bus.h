// A private D-Bus session bus, as dbus-run-session gives one, for the accessibility tests.
#pragma once

#include "child_process.h"

#include <memory>
#include <string>

class CSessionBus
{
public:
    static bool Installed();

    // Starts dbus-daemon and waits for its address. Throws std::runtime_error, with the
    // daemon's output, when it cannot.
    void Start();
    void Stop() { m_process.reset(); }

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return m_address; }

private:
    std::unique_ptr<CChildProcess> m_process;
    std::string m_address;
};
