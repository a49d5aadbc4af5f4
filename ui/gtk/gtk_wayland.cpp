// The Wayland side of the GTK port.
#include "ui/gtk/gtk_wayland.h"

#include <glib.h>

#include <cerrno> // program_invocation_short_name
#include <string>
#include <unistd.h>

namespace
{
// GDK's Wayland backend logs one "Error ..." message and exits when reading from, flushing
// or dispatching the connection fails; that is the compositor gone.
void OnGdkMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    if (message == nullptr || !g_str_has_prefix(message, "Error"))
    {
        g_log_default_handler(domain, level, message, nullptr);
        return;
    }
    const std::string line = std::string(program_invocation_short_name) +
                             ": lost the connection to the Wayland compositor\n";
    const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    static_cast<void>(written);
    _exit(1);
}
} // namespace

void WaylandEndOnLostConnection()
{
    g_log_set_handler("Gdk", G_LOG_LEVEL_MESSAGE, OnGdkMessage, nullptr);
}
