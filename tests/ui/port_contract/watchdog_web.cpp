// The watchdog as a timer of the page, for the browser's build: the program has one thread,
// and the timer fires while the program waits for the page's events, as a wait that hangs does.
#include "tests/ui/port_contract/watchdog.h"

#include <emscripten/emscripten.h>

namespace
{
// Ends the program as a failed abort does; the page's test runner reports it.
EM_JS(int, StartWatchdogTimer, (const char* what, int milliseconds), {
    const message = "gave up waiting: " + UTF8ToString(what);
    return setTimeout(
        function() {
            err(message);
            abort(message);
        },
        milliseconds);
});

EM_JS(void, StopWatchdogTimer, (int timer), { clearTimeout(timer); });
} // namespace

struct CWatchdog::STATE
{
    int timer = 0;
};

CWatchdog::CWatchdog(std::string what) : m_state(std::make_unique<STATE>())
{
    m_state->timer = StartWatchdogTimer(
        what.c_str(), static_cast<int>(std::chrono::milliseconds(WAIT_DEADLINE).count()));
}

CWatchdog::~CWatchdog()
{
    StopWatchdogTimer(m_state->timer);
}
