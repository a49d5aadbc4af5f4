// EWMH requests: the window manager maximises, moves and sizes windows for its clients.
#include "ui/fltk/window_manager.h"

#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace
{
// EWMH numbers.
const long NET_WM_STATE_REMOVE = 0;
const long NET_WM_STATE_ADD = 1;
const long NET_WM_MOVERESIZE_SIZE_KEYBOARD = 9;
const long NET_WM_MOVERESIZE_MOVE_KEYBOARD = 10;
const long SOURCE_APPLICATION = 1;

Atom Intern(const char* name)
{
    return XInternAtom(fl_display, name, False);
}

// The atoms of an ATOM list property of `holder`; none when it is missing.
std::vector<Atom> AtomList(Window holder, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(fl_display, holder, property, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32)
    {
        // Format 32 arrives as longs, whatever their size.
        const unsigned long* values = reinterpret_cast<unsigned long*>(data);
        atoms.assign(values, values + count);
    }
    if (data != nullptr)
        XFree(data);
    return atoms;
}

bool Contains(const std::vector<Atom>& atoms, Atom wanted)
{
    return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

// The window named by a WINDOW property of `holder`, or None.
Window WindowProperty(Window holder, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window value = None;
    if (XGetWindowProperty(fl_display, holder, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && count == 1 && format == 32)
        value = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return value;
}

} // namespace

// A compliant manager names its check window on the root and on that window itself; a
// property left behind by a manager that exited fails the second test.
bool WindowManagerRunning()
{
    const Atom check = Intern("_NET_SUPPORTING_WM_CHECK");
    const Window named = WindowProperty(RootWindow(fl_display, fl_screen), check);
    if (named == None)
        return false;
    // A stale id names no window: that error is the answer, not a fault to report.
    XSync(fl_display, False);
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window self = WindowProperty(named, check);
    XSync(fl_display, False);
    XSetErrorHandler(previous);
    return self == named;
}

namespace
{
void SendToManager(Window window, const char* message, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(message);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(fl_display);
}

void RequestMoveResize(Window window, long direction)
{
    Window root = None;
    Window child = None;
    int root_x = 0;
    int root_y = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    XQueryPointer(fl_display, window, &root, &child, &root_x, &root_y, &x, &y, &mask);
    // A keyboard operation holds no button: 0.
    SendToManager(window, "_NET_WM_MOVERESIZE", root_x, root_y, direction, 0, SOURCE_APPLICATION);
}
} // namespace

bool WindowManagerSupports(const char* atom_name)
{
    return WindowManagerRunning() &&
           Contains(AtomList(RootWindow(fl_display, fl_screen), Intern("_NET_SUPPORTED")),
                    Intern(atom_name));
}

void RequestMaximised(Window window, bool maximised)
{
    SendToManager(window, "_NET_WM_STATE", maximised ? NET_WM_STATE_ADD : NET_WM_STATE_REMOVE,
                  static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_VERT")),
                  static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_HORZ")), SOURCE_APPLICATION, 0);
}

bool ShownMaximised(Window window)
{
    const std::vector<Atom> state = AtomList(window, Intern("_NET_WM_STATE"));
    return Contains(state, Intern("_NET_WM_STATE_MAXIMIZED_VERT")) &&
           Contains(state, Intern("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

void RequestKeyboardMove(Window window)
{
    RequestMoveResize(window, NET_WM_MOVERESIZE_MOVE_KEYBOARD);
}

void RequestKeyboardSize(Window window)
{
    RequestMoveResize(window, NET_WM_MOVERESIZE_SIZE_KEYBOARD);
}
