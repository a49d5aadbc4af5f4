// A private Xvfb server on a display it picks itself, stopped with the harness.
#pragma once

#include "child_process.h"

#include <memory>
#include <string>

class CXvfbServer
{
public:
    // Whether an Xvfb executable is on PATH.
    static bool Installed();

    // Starts Xvfb on a free display of its choosing, its screen `screen` (width x height x
    // depth), and waits until it accepts connections. Throws std::runtime_error, with Xvfb's
    // own output, when it cannot.
    void Start(const std::string& screen = "1280x1024x24");
    void Stop() { m_process.reset(); }

    // ":57"
    const std::string& DisplayName() const { return m_display_name; }
    pid_t Pid() const { return m_process ? m_process->Pid() : -1; }

private:
    std::unique_ptr<CChildProcess> m_process;
    std::string m_display_name;
};
