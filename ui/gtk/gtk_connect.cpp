// Trying the displays on a thread of their own, so that the wait for an answer has an end.
#include "ui/gtk/gtk_connect.h"

#include <X11/Xlib.h>
#include <wayland-client.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
// Shared with the trying thread, which may outlive the wait.
struct PENDING_ANSWER
{
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    std::string trying; // the display waited on now
};
} // namespace

bool TryDisplays(const std::string& wayland, bool x11, std::chrono::seconds limit,
                 std::string* silent)
{
    auto pending = std::make_shared<PENDING_ANSWER>();
    const auto trying = [pending](const std::string& name)
    {
        std::lock_guard lock(pending->mutex);
        pending->trying = name;
    };
    // Connections of its own, closed again: GTK makes the program's once this returns.
    std::thread(
        [pending, wayland, x11, trying]
        {
            bool connected = false;
            // A name in no folder is looked for in XDG_RUNTIME_DIR; without it libwayland
            // refuses at once, with a line of its own on stderr.
            const bool findable = !wayland.empty() && (wayland.front() == '/' ||
                                                       std::getenv("XDG_RUNTIME_DIR") != nullptr);
            if (findable)
            {
                trying(wayland);
                if (wl_display* display = wl_display_connect(wayland.c_str()))
                {
                    connected = true;
                    wl_display_roundtrip(display);
                    wl_display_disconnect(display);
                }
            }
            if (!connected && x11)
            {
                trying(std::getenv("DISPLAY"));
                if (Display* display = XOpenDisplay(nullptr))
                    XCloseDisplay(display);
            }
            std::lock_guard lock(pending->mutex);
            pending->done = true;
            pending->answered.notify_one();
        })
        .detach();
    std::unique_lock lock(pending->mutex);
    if (pending->answered.wait_for(lock, limit, [&] { return pending->done; }))
        return true;
    *silent = pending->trying;
    return false;
}
