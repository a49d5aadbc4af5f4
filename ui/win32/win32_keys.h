// Mapping Win32 keyboard messages to the framework's keys.
#pragma once

#include "ui/win32/win32_api.h"

#include "ui/port/port.h"

// Whether a key down is left to TranslateMessage: its character (WM_CHAR) is what the
// framework hears. Named keys, Ctrl combinations and keys without a character are not: the
// port reports them on the key down, and no character message follows that could reach a
// menu loop started by the key itself (Alt+Space).
bool KeyDownMakesCharacter(WPARAM virtual_key);

// The key down as the framework hears it; false for keys it never hears (modifiers) and for
// keys whose character follows.
bool TranslateKeyDown(WPARAM virtual_key, PORT_KEY_EVENT* key);

// A character message (one UTF-16 unit); false for control codes and for the first half of a
// surrogate pair, which `pending_high` keeps until the second arrives.
bool TranslateCharacter(WPARAM unit, wchar_t* pending_high, PORT_KEY_EVENT* key);
