// The X11 side of the GTK port.
#include "ui/gtk/gtk_x11.h"

#include "ui/gtk/gtk_log.h"
#include "ui/port/report.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstring>

namespace
{
const char LIMIT_KEY[] = "quorle-size-limit";

// Xlib calls this when the server goes away and exits if it returns. Ending here keeps
// it to one line and skips the exit handlers, which would talk to the lost server.
int OnLostDisplay(Display*)
{
    EndOnLostDisplay("lost the connection to the X server");
}

const char DESTROYED[] = "another X client destroyed the program's window";

// A request on a window another client destroyed may fail before its DestroyNotify arrives.
// GDK then logs the error, naming it, and exits; its handler replaces any other each time it
// traps errors, so its message is the place to tell.
GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer)
{
    const char* message = GdkLogMessage(fields, count);
    if (message != nullptr &&
        std::strstr(message, "received an X Window System error") != nullptr &&
        (std::strstr(message, "'BadWindow") != nullptr ||
         std::strstr(message, "'BadDrawable") != nullptr))
        EndOnLostDisplay(DESTROYED);
    return g_log_writer_default(level, fields, count, nullptr);
}

// What becomes of an event of each core type that another client sent rather than the
// server made. GDK takes the fields of every event it translates as the server's, and some
// values no server makes end it (a crossing's detail 5), so only what the ICCCM and EWMH
// have other clients send gets through.
enum SENT_RULE : unsigned char
{
    SENT_DROPPED,
    SENT_TAKEN,
    // Its position is a window manager's report of a move (ICCCM 4.1.5); its size is
    // replaced by the window's own.
    SENT_POSITION_ONLY,
};

constexpr SENT_RULE SentRule(int type)
{
    switch (type)
    {
    case Expose:           // asks for nothing but a repaint
    case ClientMessage:    // how managers talk to clients (GDK answers WM_PROTOCOLS itself first)
    case SelectionRequest: // selection requestors and owners send these (ICCCM 2.2, 2.6)
    case SelectionNotify:
        return SENT_TAKEN;
    case ConfigureNotify:
        return SENT_POSITION_ONLY;
    default: // input, crossings, focus, structure, properties, extensions: the server's alone
        return SENT_DROPPED;
    }
}

// The values of the fields GDK switches on, as the protocol defines them.
struct FIELD_RANGE
{
    int type;
    int detail_last; // the largest detail (or state, place, request), the first being 0
    int mode_last;   // the largest mode; -1 for types without one
};

constexpr FIELD_RANGE FIELD_RANGES[] = {
    {EnterNotify, NotifyNonlinearVirtual, NotifyUngrab},
    {LeaveNotify, NotifyNonlinearVirtual, NotifyUngrab},
    {FocusIn, NotifyDetailNone, NotifyWhileGrabbed},
    {FocusOut, NotifyDetailNone, NotifyWhileGrabbed},
    {VisibilityNotify, VisibilityFullyObscured, -1},
    {PropertyNotify, PropertyDelete, -1},
    {ColormapNotify, ColormapInstalled, -1},
    {CirculateNotify, PlaceOnBottom, -1},
    {MappingNotify, MappingPointer, -1},
};

bool FieldsInRange(const XEvent& event)
{
    int detail = 0, mode = 0;
    switch (event.type)
    {
    case EnterNotify:
    case LeaveNotify:
        detail = event.xcrossing.detail;
        mode = event.xcrossing.mode;
        break;
    case FocusIn:
    case FocusOut:
        detail = event.xfocus.detail;
        mode = event.xfocus.mode;
        break;
    case VisibilityNotify:
        detail = event.xvisibility.state;
        break;
    case PropertyNotify:
        detail = event.xproperty.state;
        break;
    case ColormapNotify:
        detail = event.xcolormap.state;
        break;
    case CirculateNotify:
        detail = event.xcirculate.place;
        break;
    case MappingNotify:
        detail = event.xmapping.request;
        break;
    case ClientMessage:
        return event.xclient.format == 8 || event.xclient.format == 16 ||
               event.xclient.format == 32;
    default:
        return true;
    }
    for (const FIELD_RANGE& range : FIELD_RANGES)
        if (range.type == event.type)
            return detail >= 0 && detail <= range.detail_last && mode >= 0 &&
                   mode <= std::max(range.mode_last, 0);
    return true;
}

// The largest size of `window` in X pixels: its limit, or else the screen's.
void SizeLimit(Display* display, GdkWindow* window, int* width, int* height)
{
    const auto* limit =
        static_cast<const GdkRectangle*>(g_object_get_data(G_OBJECT(window), LIMIT_KEY));
    const int scale = gdk_window_get_scale_factor(window);
    Screen* screen = DefaultScreenOfDisplay(display);
    *width = std::max(WidthOfScreen(screen), limit != nullptr ? limit->width * scale : 0);
    *height = std::max(HeightOfScreen(screen), limit != nullptr ? limit->height * scale : 0);
}

GdkFilterReturn GuardEvent(GdkXEvent* native, GdkEvent*, gpointer)
{
    XEvent& event = *static_cast<XEvent*>(native);
    if (!FieldsInRange(event))
        return GDK_FILTER_REMOVE;
    const bool sent = event.xany.send_event;
    if (sent && (event.type >= LASTEvent || SentRule(event.type) == SENT_DROPPED))
        return GDK_FILTER_REMOVE;
    if (event.type != ConfigureNotify && event.type != DestroyNotify)
        return GDK_FILTER_CONTINUE;

    GdkDisplay* display = gdk_x11_lookup_xdisplay(event.xany.display);
    const Window xid =
        event.type == DestroyNotify ? event.xdestroywindow.window : event.xconfigure.window;
    GdkWindow* window =
        display != nullptr ? gdk_x11_window_lookup_for_display(display, xid) : nullptr;
    if (window == nullptr || gdk_window_is_destroyed(window))
        return sent ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
    const GdkWindowType type = gdk_window_get_window_type(window);
    if (event.type == DestroyNotify)
    {
        // GDK marks each window it destroys before it asks the server to.
        if (type == GDK_WINDOW_TOPLEVEL || type == GDK_WINDOW_TEMP)
            EndOnLostDisplay(DESTROYED);
        return GDK_FILTER_CONTINUE;
    }
    if (type != GDK_WINDOW_TOPLEVEL)
        return GDK_FILTER_CONTINUE;
    XConfigureEvent& configure = event.xconfigure;
    int width = 0, height = 0;
    SizeLimit(configure.display, window, &width, &height);
    if (sent)
    {
        // The size GDK has from the server's own events, which are in order with the rest;
        // the server's size now may be newer than the events GDK has still to read.
        const int scale = gdk_window_get_scale_factor(window);
        configure.width = std::min(gdk_window_get_width(window) * scale, width);
        configure.height = std::min(gdk_window_get_height(window) * scale, height);
        return GDK_FILTER_CONTINUE;
    }
    // As a window's maximum tracking size holds on Windows: another client may ask for any
    // size, and the window stays within its limit.
    if (configure.width > width || configure.height > height)
    {
        configure.width = std::min(configure.width, width);
        configure.height = std::min(configure.height, height);
        XResizeWindow(configure.display, xid, configure.width, configure.height);
    }
    return GDK_FILTER_CONTINUE;
}
} // namespace

bool IsX11(GdkDisplay* display)
{
    return display != nullptr && GDK_IS_X11_DISPLAY(display);
}

bool X11WindowManagerSupports(GdkScreen* screen, const char* hint)
{
    return screen != nullptr && GDK_IS_X11_SCREEN(screen) &&
           gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern(hint, FALSE));
}

void X11SetUtf8Name(GdkWindow* window, const std::string& name)
{
    if (window == nullptr || !GDK_IS_X11_WINDOW(window))
        return;
    GdkDisplay* display = gdk_window_get_display(window);
    XChangeProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), XA_WM_NAME,
                    gdk_x11_get_xatom_by_name_for_display(display, "UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(name.data()),
                    static_cast<int>(name.size()));
}

const char* X11Resource(GdkDisplay* display, const char* name, const char* item)
{
    return IsX11(display) ? XGetDefault(GDK_DISPLAY_XDISPLAY(display), name, item) : nullptr;
}

void X11EndOnLostConnection()
{
    // GDK's own handler names GDK and the server address on several lines.
    XSetIOErrorHandler(OnLostDisplay);
}

void X11GuardEvents()
{
    // A filter on no window in particular sees every event, before any translation.
    gdk_window_add_filter(nullptr, GuardEvent, nullptr);
    // GDK logs through GLib's structured log, which only a writer function sees.
    g_log_set_writer_func(WriteLog, nullptr, nullptr);
}

void X11LimitSize(GdkWindow* window, int width, int height)
{
    if (window == nullptr || !GDK_IS_X11_WINDOW(window))
        return;
    g_object_set_data_full(G_OBJECT(window), LIMIT_KEY, new GdkRectangle{0, 0, width, height},
                           [](gpointer limit) { delete static_cast<GdkRectangle*>(limit); });
}
