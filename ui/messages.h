// Window message and system metric numbers, with the values Windows documents, and the system
// commands a port carries too (ui/port/system_commands.h).
// Where the Windows headers came first they define these names as macros of the same values,
// so each group is declared here only when its first name is not yet defined.
#pragma once

#include "ui/port/system_commands.h"

#include <cstdint>

using MSG_WPARAM = std::uintptr_t;
using MSG_LPARAM = std::intptr_t;
using MSG_RESULT = std::intptr_t;

#ifndef WM_SIZE
enum : unsigned
{
    WM_SIZE = 0x0005,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_ERASEBKGND = 0x0014,
    WM_SYSCOLORCHANGE = 0x0015,
    WM_ICONERASEBKGND = 0x0027,
    WM_QUERYDRAGICON = 0x0037,
    WM_SETICON = 0x0080,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_DPICHANGED = 0x02E0,
};
#endif

#ifndef SM_CXICON
enum : int
{
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CXSMICON = 49,
    SM_CYSMICON = 50,
};
#endif

// Indices of the system's colours (CWindow::GetSysColor).
#ifndef COLOR_BTNFACE
enum : int
{
    COLOR_WINDOWFRAME = 6,
    COLOR_HIGHLIGHT = 13,
    COLOR_BTNFACE = 15,
    COLOR_3DFACE = COLOR_BTNFACE,
    COLOR_BTNTEXT = 18,
};
#endif

#ifndef BN_CLICKED
enum : unsigned
{
    BN_CLICKED = 0,
};
#endif

// Framework commands.
enum : unsigned
{
    ID_HELP = 0xE146,
};

#ifndef ICON_SMALL
enum : int
{
    ICON_SMALL = 0,
    ICON_BIG = 1,
};
#endif

// Menu item flags for CPopupMenu::AppendMenu.
#ifndef MF_STRING
enum : unsigned
{
    MF_STRING = 0x0000,
    MF_GRAYED = 0x0001,
    MF_SEPARATOR = 0x0800,
};
#endif

// A command's wParam: notification code in the high word, control id in the low word.
constexpr MSG_WPARAM MakeCommandParam(unsigned code, unsigned id)
{
    return static_cast<MSG_WPARAM>((code & 0xFFFF) << 16 | (id & 0xFFFF));
}
constexpr unsigned CommandId(MSG_WPARAM wparam)
{
    return static_cast<unsigned>(wparam & 0xFFFF);
}
constexpr unsigned CommandCode(MSG_WPARAM wparam)
{
    return static_cast<unsigned>((wparam >> 16) & 0xFFFF);
}

// The icon sizes every port shows (SM_CXICON and SM_CXSMICON).
constexpr int ICON_SIZE = 32;
constexpr int SMALL_ICON_SIZE = 16;
