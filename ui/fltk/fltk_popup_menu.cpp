// Building FLTK menu items from the framework's menu and running them as a popup.
#include "ui/fltk/fltk_popup_menu.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>

#include <string>

namespace
{
// FLTK 1.3's popup hides itself the moment an event ends it (Escape, a pick, a click
// outside) but goes on handling the events already read with that one: a Shift+Tab,
// BackSpace or Up after Escape then reads before its array of menus, and a letter or click
// after it picks an item after all. Once the menu is hidden, the rest of its input is
// dropped, as FLTK itself drops mouse moves then.
bool g_menu_ended = false;

int DispatchWhileMenuRuns(int event, Fl_Window* window)
{
    switch (event)
    {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_ENTER:
    case FL_DRAG:
    case FL_MOVE:
    case FL_MOUSEWHEEL:
    case FL_KEYBOARD:
    case FL_KEYUP:
    case FL_SHORTCUT:
        if (g_menu_ended)
            return 1;
        break;
    default:
        break;
    }
    const int result = Fl::handle_(event, window);
    // The menu holds the grab while it runs.
    if (Fl::grab() != nullptr && !Fl::grab()->shown())
        g_menu_ended = true;
    return result;
}
} // namespace

int RunPopupMenu(Fl_Menu_Button* anchor, const std::vector<PORT_MENU_ITEM>& items, int x, int y)
{
    // The labels the items point to.
    std::vector<std::string> labels;
    labels.reserve(items.size());
    std::vector<Fl_Menu_Item> menu;
    std::vector<int> ids;
    for (const PORT_MENU_ITEM& item : items)
    {
        if (item.separator)
        {
            // FLTK draws a divider below an item, not as an item of its own.
            if (!menu.empty())
                menu.back().flags |= FL_MENU_DIVIDER;
            continue;
        }
        labels.push_back(item.text);
        Fl_Menu_Item entry{};
        entry.text = labels.back().c_str();
        entry.flags = item.enabled ? 0 : FL_MENU_INACTIVE;
        entry.labeltype_ = FL_NORMAL_LABEL;
        // The default item is bold; the next font number is the bold variant.
        entry.labelfont_ = anchor->textfont() + (item.is_default ? 1 : 0);
        entry.labelsize_ = anchor->textsize();
        entry.labelcolor_ = FL_BLACK;
        menu.push_back(entry);
        ids.push_back(item.id);
    }
    if (menu.empty())
        return 0;
    menu.push_back(Fl_Menu_Item{});

    const Fl_Event_Dispatch previous = Fl::event_dispatch();
    g_menu_ended = false;
    Fl::event_dispatch(DispatchWhileMenuRuns);
    const Fl_Menu_Item* chosen = menu.front().popup(x, y, nullptr, nullptr, anchor);
    Fl::event_dispatch(previous);
    if (chosen == nullptr)
        return 0;
    const std::size_t index = static_cast<std::size_t>(chosen - menu.data());
    return index < ids.size() ? ids[index] : 0;
}
