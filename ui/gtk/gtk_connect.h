// A time limit on GDK's start: GDK waits for ever on a display that takes the connection and
// never answers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// From its construction to its destruction, the program is given `limit`: once that passes,
// `message` is reported and the program ends with status 1. It watches the one connection GDK
// makes, so that no second connection, made only to be tried, delays the start.
class CConnectWatch
{
public:
    CConnectWatch(std::string message, std::chrono::seconds limit);
    ~CConnectWatch();
    CConnectWatch(const CConnectWatch&) = delete;
    CConnectWatch& operator=(const CConnectWatch&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};
