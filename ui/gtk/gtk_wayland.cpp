// The Wayland side of the GTK port.
#include "ui/gtk/gtk_wayland.h"

#include "ui/port/report.h"

#include <glib.h>

#include <cstring>

namespace
{
// GDK's Wayland backend logs one "Error ..." message and exits when reading from, flushing
// or dispatching the connection fails: the compositor has gone.
GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer)
{
    const char* domain = nullptr;
    const char* message = nullptr;
    for (gsize i = 0; i < count; ++i)
    {
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
            domain = static_cast<const char*>(fields[i].value);
        else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
            message = static_cast<const char*>(fields[i].value);
    }
    if ((level & G_LOG_LEVEL_MESSAGE) == 0 || domain == nullptr || message == nullptr ||
        std::strcmp(domain, "Gdk") != 0 || !g_str_has_prefix(message, "Error"))
        return g_log_writer_default(level, fields, count, nullptr);
    EndOnLostDisplay("lost the connection to the Wayland compositor");
}
} // namespace

void WaylandEndOnLostConnection()
{
    // GDK logs through GLib's structured log, which only a writer function sees.
    g_log_set_writer_func(WriteLog, nullptr, nullptr);
}
