// FLTK's current key event, in the terms the framework decides on.
#pragma once

#include "ui/port.h"

// False for a lone modifier key, which the framework never acts on.
bool TranslateCurrentKey(PORT_KEY_EVENT* key);

// From here on, key events another client sent (XSendEvent) reach neither FLTK nor Xlib's
// input method: only the keyboard types into the program. Once the display is open.
void IgnoreSentKeyEvents();
