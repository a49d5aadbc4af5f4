// System command numbers, with the values Windows documents: what a window menu's items and
// a port's OnPortSysCommand and SystemCommand carry. Where the Windows headers came first they
// define these names as macros of the same values.
#pragma once

// System commands. Their low four bits are the system's own: compare (command & 0xFFF0).
#ifndef SC_SIZE
enum : unsigned
{
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060,
    SC_MOUSEMENU = 0xF090,
    SC_KEYMENU = 0xF100,
    SC_RESTORE = 0xF120,
};
#endif
