// A private D-Bus session bus, as dbus-run-session gives one, for the accessibility tests,
// with a runtime directory of its own.
#pragma once

#include "child_process.h"
#include "runtime_dir.h"

#include <memory>
#include <string>

class CSessionBus
{
public:
    static bool Installed();

    // Starts dbus-daemon and waits for its address. Throws std::runtime_error, with the
    // daemon's output, when it cannot.
    void Start();

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return m_address; }

private:
    CRuntimeDir m_runtime_dir;
    std::unique_ptr<CChildProcess> m_process;
    std::string m_address;
};
