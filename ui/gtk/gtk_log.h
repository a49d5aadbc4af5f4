// GDK's structured log as the GTK port reads it: GDK tells of a lost display only there.
#pragma once

#include <glib.h>

// The text of a message GDK logged, or null for a message of any other domain.
const char* GdkLogMessage(const GLogField* fields, gsize count);
