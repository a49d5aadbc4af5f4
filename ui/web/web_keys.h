// Mapping the DOM's key names (KeyboardEvent.key) to the framework's keys.
#pragma once

#include "ui/port/port.h"

#include <string>

// False for a key the framework is not told of (a modifier alone, a dead key).
bool TranslateWebKey(const std::string& name, bool shift, bool ctrl, bool alt, PORT_KEY_EVENT* key);
