// Reading GDK's messages out of GLib's structured log fields.
#include "ui/gtk/gtk_log.h"

#include <cstring>

// Goes through the fields once and keeps the last domain and message, in whatever order they come.
// The text returned still belongs to the fields, and is null when either is absent.
const char* GdkLogMessage(const GLogField* fields, gsize count)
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
    return domain != nullptr && std::strcmp(domain, "Gdk") == 0 ? message : nullptr;
}
