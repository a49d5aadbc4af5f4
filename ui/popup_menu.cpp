// Menu items and their mnemonics.
#include "ui/popup_menu.h"

#include "ui/messages.h"

bool CPopupMenu::AppendMenu(unsigned flags, unsigned id, const std::string& text)
{
    PORT_MENU_ITEM item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    if (!item.separator)
    {
        item.id = static_cast<int>(id);
        item.text = text;
        item.enabled = (flags & MF_GRAYED) == 0;
    }
    m_items.push_back(item);
    Changed();
    return true;
}

void CPopupMenu::EnableItem(unsigned id, bool enabled)
{
    for (PORT_MENU_ITEM& item : m_items)
    {
        if (!item.separator && item.id == static_cast<int>(id) && item.enabled != enabled)
        {
            item.enabled = enabled;
            Changed();
        }
    }
}

void CPopupMenu::SetDefaultItem(unsigned id)
{
    for (PORT_MENU_ITEM& item : m_items)
        item.is_default = !item.separator && item.id == static_cast<int>(id);
    Changed();
}

unsigned CPopupMenu::FindMnemonic(char32_t letter) const
{
    const auto lower = [](char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; };
    for (const PORT_MENU_ITEM& item : m_items)
    {
        if (item.separator || !item.enabled)
            continue;
        const std::string& text = item.text;
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
        {
            if (text[i] != '&')
                continue;
            if (text[i + 1] == '&') // "&&" is a literal ampersand
            {
                ++i;
                continue;
            }
            if (lower(static_cast<unsigned char>(text[i + 1])) == lower(letter))
                return static_cast<unsigned>(item.id);
            break;
        }
    }
    return 0;
}

void CPopupMenu::Changed()
{
    if (m_on_change)
        m_on_change();
}
