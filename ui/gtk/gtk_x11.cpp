// The X11 side of the GTK port.
#include "ui/gtk/gtk_x11.h"

#include "ui/port/report.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace
{
// Xlib calls this when the server goes away and exits if it returns. Ending here keeps
// it to one line and skips the exit handlers, which would talk to the lost server.
int OnLostDisplay(Display*)
{
    EndOnLostDisplay("lost the connection to the X server");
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
