// The Wayland side of the GTK port.
#include "ui/gtk/gtk_wayland.h"

#include "ui/gtk/gtk_log.h"
#include "ui/port/report.h"

namespace
{
// GDK's Wayland backend logs one "Error ..." message and exits when reading from, flushing
// or dispatching the connection fails: the compositor has gone.
GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer)
{
    const char* message = GdkLogMessage(fields, count);
    if ((level & G_LOG_LEVEL_MESSAGE) == 0 || message == nullptr ||
        !g_str_has_prefix(message, "Error"))
        return g_log_writer_default(level, fields, count, nullptr);
    EndOnLostDisplay("lost the connection to the Wayland compositor");
}
} // namespace

void WaylandEndOnLostConnection()
{
    // GDK logs through GLib's structured log, which only a writer function sees.
    g_log_set_writer_func(WriteLog, nullptr, nullptr);
}
