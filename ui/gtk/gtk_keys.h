// Mapping GDK key events to the framework's keys.
#pragma once

#include "ui/port/port.h"

#include <gdk/gdk.h>

// False for a key the framework has no use for at all (a modifier on its own).
bool TranslateKey(const GdkEventKey& event, PORT_KEY_EVENT* key);
