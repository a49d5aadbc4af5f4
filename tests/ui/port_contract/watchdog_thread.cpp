// The watchdog as a thread of its own, for the desktop's builds.
#include "tests/ui/port_contract/watchdog.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

struct CWatchdog::STATE
{
    std::mutex mutex;
    std::condition_variable done;
    // Guarded by mutex.
    bool disarmed = false;
    std::thread thread;
};

CWatchdog::CWatchdog(std::string what) : m_state(std::make_unique<STATE>())
{
    // The thread borrows this raw pointer; the join in the destructor keeps STATE alive until the
    // thread is done.
    STATE* state = m_state.get();
    state->thread = std::thread(
        [state, what = std::move(what)]
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            // The predicate ignores spurious wakeups and catches a disarm that came before the
            // wait began.
            if (!state->done.wait_for(lock, WAIT_DEADLINE, [state] { return state->disarmed; }))
            {
                std::fprintf(stderr, "gave up waiting: %s\n", what.c_str());
                std::fflush(stderr);
                // Ends the process without running destructors or exit handlers, while the watched
                // call is still stuck.
                std::_Exit(EXIT_FAILURE);
            }
        });
}

CWatchdog::~CWatchdog()
{
    {
        // Released before the join, since the thread must retake the mutex to leave its wait.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->disarmed = true;
    }
    m_state->done.notify_one();
    m_state->thread.join();
}
