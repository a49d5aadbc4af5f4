// The GTK port's driver: a private Xvfb without a window manager, the user's input through
// XTest, the screen read back from the server, and GTK's own state for what the theme draws.
#include "tests/ui/port_contract/port_driver.h"

#include "xvfb_server.h"

#include "ui/gtk/gtk_factory.h"
#include "ui/gtk/gtk_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace
{
// A menu appears within milliseconds; this covers a heavily loaded machine.
constexpr auto MENU_DEADLINE = std::chrono::seconds(30);

CGtkWindow* Gtk(CPortWindow* window)
{
    return static_cast<CGtkWindow*>(window);
}

Window XIdOf(CPortWindow* window)
{
    GdkWindow* gdk_window = gtk_widget_get_window(Gtk(window)->Widget());
    return gdk_window != nullptr ? GDK_WINDOW_XID(gdk_window) : 0;
}

// Letters and digits: their keysyms are their Latin-1 codes.
KeySym KeysymOf(char32_t character)
{
    return static_cast<KeySym>(character);
}

// A popup menu is a viewable override-redirect window that shows something (GTK also maps
// an input-only one while it takes its grabs), and it is on the screen once GTK has moved it
// there from where it maps it first.
bool FindMenuWindow(Display* display, int* x, int* y)
{
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.override_redirect && attributes.map_state == IsViewable &&
            attributes.c_class == InputOutput && attributes.x >= 0 && attributes.y >= 0)
        {
            *x = attributes.x;
            *y = attributes.y;
            found = true;
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

class CGtkDriver : public CPortDriver
{
public:
    ~CGtkDriver() override
    {
        if (m_user != nullptr)
            XCloseDisplay(m_user);
    }

    DRIVER_START Start(std::string* message) override
    {
        if (!CXvfbServer::Installed())
        {
            *message = "Xvfb is not installed";
            return DRIVER_START::SKIPPED;
        }
        try
        {
            m_server.Start();
        }
        catch (const std::exception& e)
        {
            *message = e.what();
            return DRIVER_START::FAILED;
        }
        setenv("DISPLAY", m_server.DisplayName().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        m_user = XOpenDisplay(m_server.DisplayName().c_str());
        if (m_user == nullptr)
        {
            *message = "cannot open " + m_server.DisplayName();
            return DRIVER_START::FAILED;
        }
        return m_port->Open(message) ? DRIVER_START::READY : DRIVER_START::FAILED;
    }
    CPort& Port() override { return *m_port; }

    bool Pump() override
    {
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
        return true;
    }
    // The user's requests reach the server, the events they caused reach GTK, GTK handles
    // them all, and then, since it lays windows out and draws them once a frame, a frame of
    // each window goes by.
    void Flush() override
    {
        XSync(m_user, False);
        gdk_display_sync(gdk_display_get_default());
        while (g_main_context_iteration(nullptr, FALSE))
        {
        }
        GList* windows = gtk_window_list_toplevels();
        for (GList* l = windows; l != nullptr; l = l->next)
            if (gtk_widget_get_mapped(GTK_WIDGET(l->data)))
                WaitForFrame(GTK_WIDGET(l->data));
        g_list_free(windows);
    }

    bool IsShown(CPortWindow* window) override
    {
        Flush();
        XWindowAttributes attributes;
        const Window id = XIdOf(window);
        return id != 0 && XGetWindowAttributes(m_user, id, &attributes) &&
               attributes.map_state == IsViewable;
    }
    // The top-level windows on the server, which has no other client; GTK's controls are
    // drawn into their window, not windows of their own.
    int NativeWindowCount() override
    {
        Flush();
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        XQueryTree(m_user, DefaultRootWindow(m_user), &root, &parent, &children, &count);
        if (children != nullptr)
            XFree(children);
        return static_cast<int>(count);
    }
    CLIENT_SIZE ClientSize(CPortWindow* window) override
    {
        Flush();
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_user, XIdOf(window), &attributes))
            return {};
        return {attributes.width, attributes.height};
    }
    // GTK's allocation of the widget that stands for the control, which the port finds by id.
    std::optional<RECTANGLE> ControlRect(CPortWindow* window, const PORT_CONTROL& control) override
    {
        Flush();
        GtkWidget* widget = Gtk(window)->Control(control.id);
        if (widget == nullptr || !gtk_widget_get_mapped(widget))
            return std::nullopt;
        int x = 0, y = 0;
        GtkAllocation allocation;
        gtk_widget_get_allocation(widget, &allocation);
        gtk_widget_translate_coordinates(widget, Gtk(window)->Widget(), 0, 0, &x, &y);
        return RECTANGLE{x, y, x + allocation.width, y + allocation.height};
    }
    // The theme draws both as GTK has them: the focus on the focused widget, and the default
    // button's look on the default. Whether the focus shows its cue is GTK's to say, once a
    // key is pressed in the window (the port's own tests check it).
    BUTTON_LOOK ButtonLook(CPortWindow* window, const PORT_CONTROL& button) override
    {
        Flush();
        GtkWidget* widget = Gtk(window)->Control(button.id);
        if (widget == nullptr || !gtk_widget_is_drawable(widget))
            return {false, false, false};
        const bool focused = (gtk_widget_get_state_flags(widget) & GTK_STATE_FLAG_FOCUSED) != 0;
        return {focused, gtk_widget_has_default(widget) != FALSE};
    }
    bool DrawsControls() const override { return true; }
    CSurface Capture(CPortWindow* window) override
    {
        Flush();
        CSurface surface;
        const Window id = XIdOf(window);
        XWindowAttributes attributes;
        if (id == 0 || !XGetWindowAttributes(m_user, id, &attributes) ||
            attributes.map_state != IsViewable)
            return surface;
        XImage* image =
            XGetImage(m_user, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return surface;
        surface.Resize(attributes.width, attributes.height, 0);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                // The 24-bit TrueColor visual: 0xRRGGBB.
                const unsigned long pixel = XGetPixel(image, x, y);
                surface.Set(x, y,
                            MakeScreenColor(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF));
            }
        XDestroyImage(image);
        return surface;
    }
    // Without a window manager to keep a part of it, the whole of Xvfb's screen.
    CLIENT_SIZE MaximisedClientSize(CPortWindow*) override { return {1280, 1024}; }

    // A bare server gives no window the keyboard until a client asks for it.
    void Activate(CPortWindow* window) override
    {
        Flush();
        XSetInputFocus(m_user, XIdOf(window), RevertToParent, CurrentTime);
        XSync(m_user, False);
        const auto deadline = std::chrono::steady_clock::now() + MENU_DEADLINE;
        while (!gtk_window_is_active(GTK_WINDOW(Gtk(window)->Widget())) &&
               std::chrono::steady_clock::now() < deadline)
            Pump();
    }
    void Click(CPortWindow* window, int x, int y, MOUSE_BUTTON button) override
    {
        MovePointer(window, x, y);
        const unsigned number = button == MOUSE_BUTTON::LEFT ? Button1 : Button3;
        XTestFakeButtonEvent(m_user, number, True, CurrentTime);
        XTestFakeButtonEvent(m_user, number, False, CurrentTime);
        XFlush(m_user);
    }
    void Drag(CPortWindow* window, int from_x, int from_y, int to_x, int to_y) override
    {
        MovePointer(window, from_x, from_y);
        XTestFakeButtonEvent(m_user, Button1, True, CurrentTime);
        MovePointer(window, to_x, to_y);
        XTestFakeButtonEvent(m_user, Button1, False, CurrentTime);
        XFlush(m_user);
    }
    void PressKey(CPortWindow*, const PORT_KEY_EVENT& key) override
    {
        const KeySym keysym = key.key == KEY_ENTER    ? XK_Return
                              : key.key == KEY_ESCAPE ? XK_Escape
                                                      : KeysymOf(key.character);
        for (const KEY_STROKE& stroke :
             KeyStrokes(key, keysym, {XK_Shift_L, XK_Control_L, XK_Alt_L}))
            XTestFakeKeyEvent(m_user, XKeysymToKeycode(m_user, stroke.key), stroke.down,
                              CurrentTime);
        XFlush(m_user);
    }
    // What a window manager sends for its close box.
    void Close(CPortWindow* window) override
    {
        Flush();
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = XIdOf(window);
        event.xclient.message_type = XInternAtom(m_user, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_user, "WM_DELETE_WINDOW", False));
        XSendEvent(m_user, event.xclient.window, False, NoEventMask, &event);
        XFlush(m_user);
    }
    // Without a window manager the frame is the window itself.
    void ResizeFrame(CPortWindow* window, int client_width, int client_height) override
    {
        Flush();
        XResizeWindow(m_user, XIdOf(window), static_cast<unsigned>(client_width),
                      static_cast<unsigned>(client_height));
        XFlush(m_user);
    }
    // What a window manager does to iconify a client.
    void Minimise(CPortWindow* window) override
    {
        Flush();
        XUnmapWindow(m_user, XIdOf(window));
        XFlush(m_user);
    }
    // How a window manager shows that it maximised a window: both states.
    void Maximise(CPortWindow* window) override
    {
        const Atom both[] = {XInternAtom(m_user, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                             XInternAtom(m_user, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
        Flush();
        XChangeProperty(m_user, XIdOf(window), XInternAtom(m_user, "_NET_WM_STATE", False), XA_ATOM,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(both), 2);
        XFlush(m_user);
    }
    void Restore(CPortWindow* window) override
    {
        Flush();
        XDeleteProperty(m_user, XIdOf(window), XInternAtom(m_user, "_NET_WM_STATE", False));
        XFlush(m_user);
    }
    // The menu runs its own loop on this thread; a second connection on another thread waits
    // for its window and types the picks, which the menu's keyboard grab takes.
    MENU_RUN RunMenu(CPortWindow* window, const std::vector<PORT_MENU_ITEM>& items,
                     const std::vector<int>& picks, const std::function<int()>& track) override
    {
        std::vector<KeySym> keys;
        for (char32_t key : MenuKeys(items, picks))
            keys.push_back(key != 0 ? KeysymOf(key) : XK_Escape);
        MENU_RUN run;
        std::atomic<bool> done{false};
        int menu_x = 0, menu_y = 0;
        std::thread user(
            [&]
            {
                Display* display = XOpenDisplay(m_server.DisplayName().c_str());
                const auto deadline = std::chrono::steady_clock::now() + MENU_DEADLINE;
                while (!run.seen && !done && std::chrono::steady_clock::now() < deadline)
                {
                    run.seen = FindMenuWindow(display, &menu_x, &menu_y);
                    if (!run.seen)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                // Typed even when no menu was seen, so that one that is up ends.
                for (KeySym key : keys)
                {
                    const KeyCode code = XKeysymToKeycode(display, key);
                    XTestFakeKeyEvent(display, code, True, CurrentTime);
                    XTestFakeKeyEvent(display, code, False, CurrentTime);
                }
                XSync(display, False);
                XCloseDisplay(display);
            });
        run.chosen = track();
        done = true;
        user.join();
        Flush();
        int origin_x = 0, origin_y = 0;
        RootOrigin(window, &origin_x, &origin_y);
        run.x = menu_x - origin_x;
        run.y = menu_y - origin_y;
        return run;
    }

    // The display protocols carry no window side beyond 32767 pixels.
    void RefuseNextWindow(PORT_WINDOW_DESC* desc) override { desc->client_width = 40000; }

private:
    static void WaitForFrame(GtkWidget* window)
    {
        GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
        if (clock == nullptr)
            return;
        bool painted = false;
        const gulong handler = g_signal_connect_swapped(
            clock, "after-paint", G_CALLBACK(+[](bool* done) { *done = true; }), &painted);
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
        const auto deadline = std::chrono::steady_clock::now() + MENU_DEADLINE;
        while (!painted && std::chrono::steady_clock::now() < deadline)
            if (!g_main_context_iteration(nullptr, FALSE))
                g_usleep(1000);
        g_signal_handler_disconnect(clock, handler);
    }

    void RootOrigin(CPortWindow* window, int* x, int* y)
    {
        Window child = None;
        XTranslateCoordinates(m_user, XIdOf(window), DefaultRootWindow(m_user), 0, 0, x, y, &child);
    }

    void MovePointer(CPortWindow* window, int x, int y)
    {
        Flush();
        int origin_x = 0, origin_y = 0;
        RootOrigin(window, &origin_x, &origin_y);
        XTestFakeMotionEvent(m_user, -1, origin_x + x, origin_y + y, CurrentTime);
        XFlush(m_user);
    }

    // The server outlives the port, whose connection ends with it.
    CXvfbServer m_server;
    Display* m_user = nullptr;
    std::unique_ptr<CPort> m_port = CreateGtkPort();
};
} // namespace

std::unique_ptr<CPortDriver> MakeGtkDriver()
{
    return std::make_unique<CGtkDriver>();
}
