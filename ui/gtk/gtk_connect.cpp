// Ending the program when the display it opens keeps quiet past the time limit.
#include "ui/gtk/gtk_connect.h"

#include "ui/port/report.h"

#include <utility>

CConnectWatch::CConnectWatch(std::string message, std::chrono::seconds limit)
    : m_thread(
          [this, message = std::move(message), limit]
          {
              std::unique_lock lock(m_mutex);
              if (m_ended.wait_for(lock, limit, [this] { return m_done; }))
                  return;
              // The main thread is inside GDK, holding its locks, and no window exists yet:
              // there is nothing to save and nothing that could be cleaned up safely.
              EndOnLostDisplay(message);
          })
{
}

CConnectWatch::~CConnectWatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_ended.notify_one();
    m_thread.join();
}
