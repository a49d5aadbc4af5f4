// The framework's menus as GTK popup menus, run until the user chooses or dismisses them.
#pragma once

#include "ui/port/port.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

// A key shown beside an item, as a window menu shows Alt+F4 beside Close.
struct MENU_SHORTCUT
{
    int id = 0;
    guint key = 0;
    GdkModifierType modifiers = GdkModifierType(0);
};

// Pops the menu up with its top-left corner at `at` (in `window`'s GTK coordinates) and
// waits; returns the chosen item's id, or 0. `css_class` gives the menu the dialog's font.
int RunPopupMenu(GtkWidget* window, const std::vector<PORT_MENU_ITEM>& items,
                 const GdkRectangle& at, const std::vector<MENU_SHORTCUT>& shortcuts,
                 const std::string& css_class);

// `text` with the framework's '&' mnemonic marks in GTK's '_' form.
std::string ToGtkMnemonic(const std::string& text);
