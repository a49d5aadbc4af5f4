// Mapping the DOM's key names to the framework's keys.
#include "ui/web/web_keys.h"

#include <cstdint>
#include <cwctype>

namespace
{
struct NAMED_KEY
{
    const char* name;
    PORT_KEY key;
};

constexpr NAMED_KEY NAMED_KEYS[] = {
    {"Enter", KEY_ENTER}, {"Escape", KEY_ESCAPE},  {"Tab", KEY_TAB},
    {" ", KEY_SPACE},     {"ArrowLeft", KEY_LEFT}, {"ArrowRight", KEY_RIGHT},
    {"ArrowUp", KEY_UP},  {"ArrowDown", KEY_DOWN}, {"F1", KEY_F1},
    {"F4", KEY_F4},       {"F10", KEY_F10},        {"ContextMenu", KEY_MENU},
};

// The one code point `text` holds in UTF-8, or 0 for none or more than one.
char32_t SingleCodePoint(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    if (size == 1 && bytes[0] < 0x80)
        return bytes[0];
    int length = 0;
    char32_t point = 0;
    if (size == 0)
        return 0;
    if ((bytes[0] & 0xE0) == 0xC0)
        length = 2, point = bytes[0] & 0x1F;
    else if ((bytes[0] & 0xF0) == 0xE0)
        length = 3, point = bytes[0] & 0x0F;
    else if ((bytes[0] & 0xF8) == 0xF0)
        length = 4, point = bytes[0] & 0x07;
    if (length == 0 || size != static_cast<std::size_t>(length))
        return 0;
    for (int i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        point = point << 6 | (bytes[i] & 0x3F);
    }
    return point;
}
} // namespace

bool TranslateWebKey(const std::string& name, bool shift, bool ctrl, bool alt, PORT_KEY_EVENT* key)
{
    key->shift = shift;
    key->ctrl = ctrl;
    key->alt = alt;
    key->character = 0;
    key->key = KEY_OTHER;
    for (const NAMED_KEY& named : NAMED_KEYS)
    {
        if (name == named.name)
        {
            key->key = named.key;
            return true;
        }
    }
    // A printable key's name is the character it types, the layout and Shift applied.
    const char32_t character = SingleCodePoint(name);
    if (character >= 0x20 && character != 0x7F && !(character >= 0x80 && character < 0xA0))
    {
        key->key = KEY_CHARACTER;
        key->character = static_cast<char32_t>(std::towlower(static_cast<wint_t>(character)));
        return true;
    }
    // Named keys the framework has no use for still reach it, as on the other ports; a
    // modifier alone or a dead key does not.
    return name != "Shift" && name != "Control" && name != "Alt" && name != "Meta" &&
           name != "AltGraph" && name != "Dead" && name != "Unidentified" && !name.empty();
}
