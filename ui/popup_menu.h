// A menu of command items, as the window's system menu holds them.
#pragma once

#include "ui/port/port.h"

#include <functional>
#include <string>
#include <vector>

class CPopupMenu
{
public:
    // flags: MF_STRING or MF_SEPARATOR, optionally MF_GRAYED.
    bool AppendMenu(unsigned flags, unsigned id = 0, const std::string& text = {});
    void EnableItem(unsigned id, bool enabled);
    void SetDefaultItem(unsigned id);

    const std::vector<PORT_MENU_ITEM>& Items() const { return m_items; }

    // Called after every change, so that a port with a native menu can follow it.
    void SetChangeHandler(std::function<void()> handler) { m_on_change = std::move(handler); }

private:
    void Changed();

    std::vector<PORT_MENU_ITEM> m_items;
    std::function<void()> m_on_change;
};
