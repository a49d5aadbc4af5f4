// The FLTK port's driver: a private Xvfb without a window manager, the user's input through
// XTest, and the screen read back from the server.
#include "tests/ui/port_contract/port_driver.h"

#include "tests/ui/fltk/fltk_test_display.h"
#include "ui/fltk/fltk_controls.h"
#include "ui/fltk/fltk_factory.h"
#include "ui/fltk/fltk_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
// The classic look the port draws (ui/fltk/fltk_controls.cpp): a black frame around the
// default button where another has its white raised edge, and a dotted focus rectangle on
// the face 3 pixels inside the edge (4 inside the frame) whose first dot is black.
const SCREEN_COLOR BLACK = MakeScreenColor(0, 0, 0);
const SCREEN_COLOR WHITE = MakeScreenColor(255, 255, 255);
const SCREEN_COLOR FACE = FLTK_SYSTEM_COLORS.face;

// A menu appears within milliseconds; this covers a heavily loaded machine.
constexpr auto MENU_DEADLINE = std::chrono::seconds(30);

Fl_Window* Widget(CPortWindow* window)
{
    return static_cast<CFltkWindow*>(window)->Widget();
}

unsigned long KeysymOf(char32_t character)
{
    // Letters and digits: their keysyms are their Latin-1 codes.
    return static_cast<unsigned long>(character);
}

class CFltkDriver : public CPortDriver
{
public:
    DRIVER_START Start(std::string* message) override
    {
        bool missing = false;
        if (m_display.Start(m_port.get(), message, &missing))
            return DRIVER_START::READY;
        return missing ? DRIVER_START::SKIPPED : DRIVER_START::FAILED;
    }
    CPort& Port() override { return *m_port; }

    bool Pump() override
    {
        Fl::wait(0.01);
        return true;
    }
    void Flush() override { m_display.Flush(); }

    bool IsShown(CPortWindow* window) override
    {
        XSync(fl_display, False);
        XWindowAttributes attributes;
        const Window id = CFltkTestDisplay::XIdOf(window);
        return id != 0 && XGetWindowAttributes(m_display.User(), id, &attributes) &&
               attributes.map_state == IsViewable;
    }
    // The top-level windows on the server, which has no other client; FLTK's controls are
    // drawn into their window, not windows of their own.
    int NativeWindowCount() override
    {
        XSync(fl_display, False);
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        XQueryTree(m_display.User(), DefaultRootWindow(m_display.User()), &root, &parent, &children,
                   &count);
        if (children != nullptr)
            XFree(children);
        return static_cast<int>(count);
    }
    CLIENT_SIZE ClientSize(CPortWindow* window) override
    {
        XSync(fl_display, False);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display.User(), CFltkTestDisplay::XIdOf(window), &attributes))
            return {};
        return {attributes.width, attributes.height};
    }
    // The widget that stands for the control: a button by its id, a text by its text.
    std::optional<RECTANGLE> ControlRect(CPortWindow* window, const PORT_CONTROL& control) override
    {
        const Fl_Window* widget = Widget(window);
        for (int i = 0; i < widget->children(); ++i)
        {
            const Fl_Widget* child = widget->child(i);
            const auto* button = dynamic_cast<const CFltkButton*>(child);
            const bool match = control.kind == CONTROL_PUSH_BUTTON
                                   ? button != nullptr && button->Id() == control.id
                               : control.kind == CONTROL_TEXT
                                   ? dynamic_cast<const CFltkText*>(child) != nullptr &&
                                         child->label() != nullptr && control.text == child->label()
                                   : dynamic_cast<const CFltkIcon*>(child) != nullptr;
            if (match)
                return RECTANGLE{child->x(), child->y(), child->x() + child->w(),
                                 child->y() + child->h()};
        }
        return std::nullopt;
    }
    BUTTON_LOOK ButtonLook(CPortWindow* window, const PORT_CONTROL& button) override
    {
        const CSurface screen = m_display.Capture(window);
        const RECTANGLE& r = button.rect;
        if (Intersect(r, screen.Bounds()) != r)
            return {false, false, false};
        const SCREEN_COLOR edge = screen.At(r.left, (r.top + r.bottom) / 2);
        const bool framed = edge == BLACK;
        const int inset = framed ? 4 : 3;
        const SCREEN_COLOR dot = screen.At(r.left + inset, r.top + inset);
        return {dot == BLACK, framed,
                (edge == BLACK || edge == WHITE) && (dot == BLACK || dot == FACE)};
    }
    bool DrawsControls() const override { return true; }
    CSurface Capture(CPortWindow* window) override { return m_display.Capture(window); }
    // Without a window manager to keep a part of it, the whole of the server's screen
    // (test_x_server.cpp).
    CLIENT_SIZE MaximisedClientSize(CPortWindow*) override { return {1280, 1024}; }

    void Activate(CPortWindow* window) override { m_display.Focus(window); }
    void Click(CPortWindow* window, int x, int y, MOUSE_BUTTON button) override
    {
        m_display.Click(window, x, y, button == MOUSE_BUTTON::LEFT ? Button1 : Button3);
    }
    void Drag(CPortWindow* window, int from_x, int from_y, int to_x, int to_y) override
    {
        m_display.MovePointer(window, from_x, from_y);
        m_display.Button(Button1, true);
        m_display.MovePointer(window, to_x, to_y);
        m_display.Button(Button1, false);
    }
    void PressKey(CPortWindow*, const PORT_KEY_EVENT& key) override
    {
        std::vector<unsigned long> modifiers;
        if (key.shift)
            modifiers.push_back(XK_Shift_L);
        if (key.ctrl)
            modifiers.push_back(XK_Control_L);
        if (key.alt)
            modifiers.push_back(XK_Alt_L);
        const unsigned long keysym = key.key == KEY_ENTER    ? XK_Return
                                     : key.key == KEY_ESCAPE ? XK_Escape
                                                             : KeysymOf(key.character);
        m_display.PressKeys(keysym, modifiers);
    }
    // What a window manager sends for its close box.
    void Close(CPortWindow* window) override
    {
        Display* user = m_display.User();
        XSync(fl_display, False);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = CFltkTestDisplay::XIdOf(window);
        event.xclient.message_type = XInternAtom(user, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(user, "WM_DELETE_WINDOW", False));
        XSendEvent(user, event.xclient.window, False, NoEventMask, &event);
        XFlush(user);
    }
    // Without a window manager the frame is the window itself.
    void ResizeFrame(CPortWindow* window, int client_width, int client_height) override
    {
        XSync(fl_display, False);
        XResizeWindow(m_display.User(), CFltkTestDisplay::XIdOf(window),
                      static_cast<unsigned>(client_width), static_cast<unsigned>(client_height));
        XFlush(m_display.User());
    }
    // What a window manager does to iconify a client.
    void Minimise(CPortWindow* window) override
    {
        XSync(fl_display, False);
        XUnmapWindow(m_display.User(), CFltkTestDisplay::XIdOf(window));
        XFlush(m_display.User());
    }
    // How a window manager shows that it maximised a window: both states.
    void Maximise(CPortWindow* window) override
    {
        Display* user = m_display.User();
        const Atom both[] = {XInternAtom(user, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                             XInternAtom(user, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
        XSync(fl_display, False);
        XChangeProperty(user, CFltkTestDisplay::XIdOf(window),
                        XInternAtom(user, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(both), 2);
        XFlush(user);
    }
    void Restore(CPortWindow* window) override
    {
        Display* user = m_display.User();
        XSync(fl_display, False);
        XDeleteProperty(user, CFltkTestDisplay::XIdOf(window),
                        XInternAtom(user, "_NET_WM_STATE", False));
        XFlush(user);
    }
    // The menu runs its own loop on this thread; a second connection on another thread
    // waits for its window and types the picks, which FLTK hands to the menu whichever of
    // its windows has the keyboard.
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
                Display* display = XOpenDisplay(m_display.DisplayName().c_str());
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
        m_display.RootOrigin(window, &origin_x, &origin_y);
        run.x = menu_x - origin_x;
        run.y = menu_y - origin_y;
        return run;
    }

    // X carries no window side beyond 32767 pixels.
    void RefuseNextWindow(PORT_WINDOW_DESC* desc) override { desc->client_width = 40000; }

private:
    // A popup menu is the only override-redirect window the port maps.
    static bool FindMenuWindow(Display* display, int* x, int* y)
    {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.override_redirect && attributes.map_state == IsViewable)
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

    // The display outlives the port, whose connection it ends with its server.
    CFltkTestDisplay m_display;
    std::unique_ptr<CPort> m_port = CreateFltkPort();
};
} // namespace

std::unique_ptr<CPortDriver> MakeFltkDriver()
{
    return std::make_unique<CFltkDriver>();
}
