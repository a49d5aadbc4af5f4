// Mapping FLTK key events to the framework's keys.
#include "ui/fltk/fltk_keys.h"

#include <FL/Fl.H>
#include <FL/fl_utf8.h>
#include <X11/Xlib.h>

#include <cstring>

namespace
{
// Shift+Tab arrives as ISO_Left_Tab on most X keyboard maps.
const int KEY_ISO_LEFT_TAB = 0xfe20;

bool IsModifierKey(int key)
{
    return (key >= FL_Shift_L && key <= FL_Alt_R) || key == FL_Caps_Lock || key == FL_Num_Lock ||
           key == FL_Scroll_Lock || key == 0xfe03 /* ISO_Level3_Shift (AltGr) */;
}

PORT_KEY NamedKey(int key)
{
    switch (key)
    {
    case FL_Enter:
    case FL_KP_Enter:
        return KEY_ENTER;
    case FL_Escape:
        return KEY_ESCAPE;
    case FL_Tab:
    case KEY_ISO_LEFT_TAB:
        return KEY_TAB;
    case ' ':
        return KEY_SPACE;
    case FL_Left:
        return KEY_LEFT;
    case FL_Right:
        return KEY_RIGHT;
    case FL_Up:
        return KEY_UP;
    case FL_Down:
        return KEY_DOWN;
    case FL_F + 1:
        return KEY_F1;
    case FL_F + 4:
        return KEY_F4;
    case FL_F + 10:
        return KEY_F10;
    case FL_Menu:
        return KEY_MENU;
    default:
        return KEY_OTHER;
    }
}

// A keyboard never makes these: any client may send any keycode and state. Xlib's local
// input method takes a key press of keycode 0 for the end of its own compose sequence and
// reads that sequence's text, which does not exist; the keycode and state of the others
// name nothing the user typed. Ignored, as xterm ignores sent events unless told otherwise.
int DropSentKeyEvent(void* event, void*)
{
    const XEvent* x_event = static_cast<const XEvent*>(event);
    return (x_event->type == KeyPress || x_event->type == KeyRelease) && x_event->xany.send_event;
}
} // namespace

void IgnoreSentKeyEvents()
{
    // FLTK calls system handlers for each event it reads, before it looks at the event.
    static const bool installed = []
    {
        Fl::add_system_handler(DropSentKeyEvent, nullptr);
        return true;
    }();
    static_cast<void>(installed);
}

bool TranslateCurrentKey(PORT_KEY_EVENT* key)
{
    const int code = Fl::event_key();
    if (IsModifierKey(code))
        return false;
    const int state = Fl::event_state();
    key->shift = (state & FL_SHIFT) != 0;
    key->ctrl = (state & FL_CTRL) != 0;
    key->alt = (state & FL_ALT) != 0;
    key->character = 0;
    key->key = NamedKey(code);
    if (key->key != KEY_OTHER)
        return true;

    // The text knows the layout and Shift; with Ctrl it is a control code, so the key's
    // own (unshifted) symbol stands in.
    const char* text = Fl::event_text();
    const int length = Fl::event_length();
    unsigned character = 0;
    if (length > 0)
    {
        int used = 0;
        character = fl_utf8decode(text, text + length, &used);
    }
    if (character < 0x20 || character == 0x7f)
        character = code >= 0x20 && code < 0x7f ? static_cast<unsigned>(code) : 0;
    if (character != 0)
    {
        key->key = KEY_CHARACTER;
        key->character = static_cast<char32_t>(fl_tolower(character));
    }
    return true;
}
