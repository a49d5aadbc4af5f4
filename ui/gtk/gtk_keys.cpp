// Mapping GDK key events to the framework's keys.
#include "ui/gtk/gtk_keys.h"

namespace
{
// Keypad arrows carry these values with Num Lock off; with it on, the keypad sends digits, which
// fall to KEY_OTHER and become characters in TranslateKey.
PORT_KEY NamedKey(guint keyval)
{
    switch (keyval)
    {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return KEY_ENTER;
    case GDK_KEY_Escape:
        return KEY_ESCAPE;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab: // Shift+Tab on most keyboard maps
        return KEY_TAB;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
        return KEY_SPACE;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return KEY_LEFT;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return KEY_RIGHT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return KEY_UP;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return KEY_DOWN;
    case GDK_KEY_F1:
        return KEY_F1;
    case GDK_KEY_F4:
        return KEY_F4;
    case GDK_KEY_F10:
        return KEY_F10;
    case GDK_KEY_Menu:
        return KEY_MENU;
    default:
        return KEY_OTHER;
    }
}
} // namespace

bool TranslateKey(const GdkEventKey& event, PORT_KEY_EVENT* key)
{
    // Returns before anything is written, so the caller's key keeps its old contents.
    if (event.is_modifier)
        return false;
    key->shift = (event.state & GDK_SHIFT_MASK) != 0;
    key->ctrl = (event.state & GDK_CONTROL_MASK) != 0;
    key->alt = (event.state & GDK_MOD1_MASK) != 0;
    // Stays 0 for named keys: the space bar gives KEY_SPACE, not a character.
    key->character = 0;
    key->key = NamedKey(event.keyval);
    if (key->key != KEY_OTHER)
        return true;
    // The key value already has the layout and Shift applied; Ctrl leaves it alone.
    const gunichar character = gdk_keyval_to_unicode(event.keyval);
    // A key with no Unicode value gives 0 and fails here, as control characters do; it is still
    // passed on, as KEY_OTHER.
    if (character >= 0x20 && character != 0x7f && g_unichar_isprint(character))
    {
        key->key = KEY_CHARACTER;
        // Shift+A arrives as 0x41 and leaves as 0x61 with shift set, so letters compare without
        // regard to case.
        key->character = static_cast<char32_t>(g_unichar_tolower(character));
    }
    return true;
}
