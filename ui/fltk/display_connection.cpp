// Opening the X display on a thread of its own, so that the wait for the server has an end.
#include "ui/fltk/display_connection.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/socket.h>

namespace
{
// Shared with the opening thread, which may outlive the wait.
struct PENDING_DISPLAY
{
    std::mutex mutex;
    std::condition_variable opened;
    bool done = false;
    bool abandoned = false;
    Display* display = nullptr;
};
} // namespace

Display* OpenDisplayWithin(std::chrono::seconds limit, bool* timed_out)
{
    auto pending = std::make_shared<PENDING_DISPLAY>();
    // Xlib needs no thread support for this: the connection is used by one thread at a time,
    // and the program uses it only after the mutex has handed it over.
    std::thread(
        [pending]
        {
            Display* display = XOpenDisplay(nullptr);
            std::lock_guard lock(pending->mutex);
            if (pending->abandoned)
            {
                // An answer that came too late: the program is ending without it.
                if (display != nullptr)
                    XCloseDisplay(display);
                return;
            }
            pending->display = display;
            pending->done = true;
            pending->opened.notify_one();
        })
        .detach();

    std::unique_lock lock(pending->mutex);
    *timed_out = !pending->opened.wait_for(lock, limit, [&] { return pending->done; });
    if (*timed_out)
        pending->abandoned = true;
    return pending->display;
}

bool DisplayConnected(Display* display)
{
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    if (poll(&connection, 1, 0) <= 0)
        return true;
    if ((connection.revents & (POLLERR | POLLHUP)) != 0)
        return false;
    // Readable: events waiting, or the end of the stream.
    char byte = 0;
    return recv(connection.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}
