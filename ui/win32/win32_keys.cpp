// Virtual keys and character messages to PORT_KEY_EVENT.
#include "ui/win32/win32_keys.h"

#include <cwctype>

namespace
{
// Turns key-down and character messages into PORT_KEY_EVENT. KeyDownMakesCharacter splits the
// work: where it says yes, TranslateKeyDown reports nothing and the event comes from
// TranslateCharacter instead. The message loop asks the same question before calling
// TranslateMessage, so both must keep using that one test or a key is heard twice or not at all.
// The only state between calls is the pending surrogate half, which the caller holds.
PORT_KEY NamedKey(WPARAM virtual_key)
{
    switch (virtual_key)
    {
    case VK_RETURN:
        return KEY_ENTER;
    case VK_ESCAPE:
        return KEY_ESCAPE;
    case VK_TAB:
        return KEY_TAB;
    case VK_SPACE:
        return KEY_SPACE;
    case VK_LEFT:
        return KEY_LEFT;
    case VK_RIGHT:
        return KEY_RIGHT;
    case VK_UP:
        return KEY_UP;
    case VK_DOWN:
        return KEY_DOWN;
    case VK_F1:
        return KEY_F1;
    case VK_F4:
        return KEY_F4;
    case VK_F10:
        return KEY_F10;
    case VK_APPS:
        return KEY_MENU;
    default:
        return KEY_OTHER;
    }
}

bool IsModifierKey(WPARAM virtual_key)
{
    switch (virtual_key)
    {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return true;
    default:
        return false;
    }
}

bool IsDown(int virtual_key)
{
    // The high bit of the SHORT marks a held key, hence the sign test. The state is that of the
    // last message taken from the queue, not of the keyboard right now.
    return GetKeyState(virtual_key) < 0;
}

void ReadModifiers(PORT_KEY_EVENT* key)
{
    key->shift = IsDown(VK_SHIFT);
    key->ctrl = IsDown(VK_CONTROL);
    key->alt = IsDown(VK_MENU);
}

// Ctrl without Alt: Ctrl+Alt is AltGr on many layouts and types characters.
bool CtrlOnly()
{
    return IsDown(VK_CONTROL) && !IsDown(VK_MENU);
}

// Letters and digits, whose key is their own character.
bool IsAlphanumeric(WPARAM virtual_key)
{
    return (virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9');
}
} // namespace

bool KeyDownMakesCharacter(WPARAM virtual_key)
{
    // Enter, Escape, Tab and Space have characters too, so they must be ruled out before the
    // mapping is asked.
    if (NamedKey(virtual_key) != KEY_OTHER || IsModifierKey(virtual_key))
        return false;
    if (CtrlOnly())
        return false;
    // F5, for example, maps to 0, so TranslateKeyDown reports it as KEY_OTHER.
    return MapVirtualKeyW(static_cast<UINT>(virtual_key), MAPVK_VK_TO_CHAR) != 0;
}

bool TranslateKeyDown(WPARAM virtual_key, PORT_KEY_EVENT* key)
{
    if (IsModifierKey(virtual_key) || KeyDownMakesCharacter(virtual_key))
        return false;
    *key = {};
    ReadModifiers(key);
    key->key = NamedKey(virtual_key);
    // With Ctrl the character would be a control code, so the key's own letter stands in.
    if (key->key == KEY_OTHER && CtrlOnly() && IsAlphanumeric(virtual_key))
    {
        key->key = KEY_CHARACTER;
        // Letter key codes are upper case: Ctrl+C arrives as 0x43 and is reported as 0x63, the
        // same case TranslateCharacter gives.
        key->character = static_cast<char32_t>(std::towlower(static_cast<wint_t>(virtual_key)));
    }
    return true;
}

bool TranslateCharacter(WPARAM unit, wchar_t* pending_high, PORT_KEY_EVENT* key)
{
    const auto code = static_cast<wchar_t>(unit);
    if (code >= 0xD800 && code < 0xDC00)
    {
        *pending_high = code;
        return false;
    }
    char32_t character = code;
    if (code >= 0xDC00 && code < 0xE000)
    {
        // A second half without a first is dropped.
        if (*pending_high == 0)
            return false;
        // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        character = 0x10000 + ((static_cast<char32_t>(*pending_high) - 0xD800) << 10) +
                    (static_cast<char32_t>(code) - 0xDC00);
    }
    *pending_high = 0;
    if (character < 0x20 || character == 0x7F)
        return false;
    *key = {};
    ReadModifiers(key);
    key->key = KEY_CHARACTER;
    // wint_t has 16 bits on Windows, so a character beyond 0xFFFF would be cut short by towlower
    // and is passed unchanged.
    key->character = character <= 0xFFFF
                         ? static_cast<char32_t>(std::towlower(static_cast<wint_t>(character)))
                         : character;
    return true;
}
