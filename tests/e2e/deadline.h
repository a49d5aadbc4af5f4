// Bounded waiting: every wait of the end-to-end harness has a deadline.
#pragma once

#include <chrono>
#include <thread>

class CDeadline
{
public:
    using CLOCK = std::chrono::steady_clock;

    explicit CDeadline(std::chrono::milliseconds timeout) : m_end(CLOCK::now() + timeout) {}

    bool Expired() const { return CLOCK::now() >= m_end; }

private:
    CLOCK::time_point m_end;
};

// Polls `ready` until it returns true or `timeout` passes; true when it became ready.
// The condition is tried once more at the deadline so a slow last poll still counts.
template <class PREDICATE>
bool WaitUntil(PREDICATE ready, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(5))
{
    const CDeadline deadline(timeout);
    while (!deadline.Expired())
    {
        if (ready())
            return true;
        std::this_thread::sleep_for(interval);
    }
    return ready();
}
