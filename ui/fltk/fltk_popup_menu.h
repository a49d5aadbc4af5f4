// Popup menus (the window menu among them) through FLTK's own menu windows.
#pragma once

#include "ui/port.h"

#include <FL/Fl_Menu_Button.H>

#include <vector>

// Runs `items` as a popup at (x, y) of `anchor`'s window until the user chooses or
// dismisses it; returns the chosen id, or 0. The anchor (a hidden menu button of that
// window) places the menu and gives it the dialog font.
int RunPopupMenu(Fl_Menu_Button* anchor, const std::vector<PORT_MENU_ITEM>& items, int x, int y);
