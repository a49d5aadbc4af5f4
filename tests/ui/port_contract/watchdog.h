// Ends the process with a message when a call does not return: a wait that hangs would
// otherwise only show as the test's time limit. A thread watches on a desktop; in the browser,
// whose program has one thread, a timer of the page's, which runs while the program waits.
#pragma once

#include <chrono>
#include <memory>
#include <string>

// Anything the cases wait for comes within milliseconds on an idle machine; this covers a
// heavily loaded one.
inline constexpr auto WAIT_DEADLINE = std::chrono::seconds(30);

class CWatchdog
{
public:
    explicit CWatchdog(std::string what);
    ~CWatchdog();
    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;

private:
    struct STATE;
    std::unique_ptr<STATE> m_state;
};
