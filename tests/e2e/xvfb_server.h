// A private Xvfb server on a free display, stopped with the harness.
#pragma once

#include "child_process.h"

#include <memory>
#include <string>

class CXvfbServer
{
public:
    // Whether an Xvfb executable is on PATH.
    static bool Installed();

    // Starts Xvfb on the first free display of :50..:250 and waits until it accepts
    // connections. Throws std::runtime_error, with Xvfb's own output, when it cannot.
    void Start();
    void Stop() { m_process.reset(); }

    // ":57"
    const std::string& DisplayName() const { return m_display_name; }

private:
    bool TryDisplay(int number, std::string* failure);

    std::unique_ptr<CChildProcess> m_process;
    std::string m_display_name;
};
