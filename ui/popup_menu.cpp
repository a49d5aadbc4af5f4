// Menu items and their mnemonics.
#include "ui/popup_menu.h"

#include "ui/messages.h"

// Holds a menu's items in the order they were appended and runs the change handler, if one is set,
// after an edit, so that its owner can read Items() again.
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
            // Runs while the loop still walks m_items, so the handler must not append items to
            // this menu.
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

void CPopupMenu::Changed()
{
    if (m_on_change)
        m_on_change();
}
