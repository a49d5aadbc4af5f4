// What the drivers share: the keys that answer a popup menu, and a key with its modifiers.
#include "tests/ui/port_contract/port_driver.h"

namespace
{
// Scans left to right and returns at the first '&' that marks a letter, or 0 if there is none:
// "E&xit" gives 'x'. The bound i + 1 < size() keeps text[i + 1] in range, copes with empty text
// and ignores a trailing '&'.
char32_t MnemonicOf(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
        {
            const char letter = text[i + 1];
            return static_cast<char32_t>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a'
                                                                        : letter);
        }
        // Without this skip the second '&' would count as a marker: "&&Open" would give 'o', not
        // 0.
        ++i; // "&&" is a literal '&'
    }
    return 0;
}
} // namespace

std::vector<char32_t> MenuKeys(const std::vector<PORT_MENU_ITEM>& items,
                               const std::vector<int>& picks)
{
    std::vector<char32_t> keys;
    for (int pick : picks)
    {
        // Stays 0, which stands for Escape, for pick 0, an unknown id or an item without a
        // mnemonic, so keys match picks one to one.
        char32_t key = 0;
        for (const PORT_MENU_ITEM& item : items)
            if (pick != 0 && !item.separator && item.id == pick)
                key = MnemonicOf(item.text);
        keys.push_back(key);
    }
    return keys;
}

std::vector<KEY_STROKE> KeyStrokes(const PORT_KEY_EVENT& key, unsigned long platform_key,
                                   const MODIFIER_KEYS& modifiers)
{
    // Held in press order, so that the reverse walk below releases the last one first: Shift+Ctrl
    // gives six strokes.
    std::vector<unsigned long> held;
    if (key.shift)
        held.push_back(modifiers.shift);
    if (key.ctrl)
        held.push_back(modifiers.ctrl);
    if (key.alt)
        held.push_back(modifiers.alt);
    std::vector<KEY_STROKE> strokes;
    for (unsigned long modifier : held)
        strokes.push_back({modifier, true});
    strokes.push_back({platform_key, true});
    strokes.push_back({platform_key, false});
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        strokes.push_back({*it, false});
    return strokes;
}
