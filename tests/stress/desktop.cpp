// Openbox started for the test, and the EWMH requests a task bar or title bar would send.
#include "desktop.h"

#include "deadline.h"

#include <csignal>
#include <stdexcept>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// EWMH numbers: the request comes from a pager or task bar, a user's act.
const long SOURCE_USER = 2;
// The action in the first data word of a _NET_WM_STATE message: 0 takes the named states off and 1
// puts them on, whatever they were before.
const long NET_WM_STATE_REMOVE = 0;
const long NET_WM_STATE_ADD = 1;

// Reads a property that holds one window id. An absent property, or one of another type, comes
// back with no items and so gives None.
Window WindowProperty(Display* display, Window holder, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window value = None;
    // The length of 1 counts 32-bit units, but Xlib hands items of format 32 back as longs, 8
    // bytes each on 64-bit Linux; hence the cast to unsigned long.
    if (XGetWindowProperty(display, holder, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && count == 1 && format == 32)
        value = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return value;
}

// Errors on this connection are answers (a window that went away), not faults.
int IgnoreError(Display*, XErrorEvent*)
{
    // Xlib ignores the value. What counts is returning at all, since Xlib's default handler ends
    // the process.
    return 0;
}

// Per-channel shift and width of a TrueColor mask.
struct CHANNEL
{
    int shift = 0;
    int bits = 0;

    // Counts the zeros below the mask, then its ones: 0xF800 gives shift 11 and bits 5. The test
    // of mask in the first loop ends it for an empty mask, which leaves both at 0.
    explicit CHANNEL(unsigned long mask)
    {
        for (; mask && !(mask & 1); mask >>= 1)
            ++shift;
        for (; mask & 1; mask >>= 1)
            ++bits;
    }
    std::uint8_t Of(unsigned long pixel) const
    {
        const unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
        // Brings the value to 8 bits by shifting alone: a 10-bit 1023 becomes 255, but a full
        // 5-bit 31 becomes 248, not 255.
        return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
    }
};
} // namespace

void COpenbox::Start(const std::string& display_name, const std::string& config_file,
                     std::chrono::milliseconds timeout)
{
    // No session manager: there is none on a private server, and openbox would wait for it.
    m_process.Start({"openbox", "--config-file", config_file, "--sm-disable"},
                    {{"DISPLAY", display_name}}, SIGTERM);
    CDesktop desktop(display_name);
    // The wait also ends when openbox exits, so that a failed start is reported at once. Running()
    // is therefore asked again afterwards, or an openbox that had ended would count as started.
    if (!WaitUntil([&] { return !Running() || desktop.ManagerRunning(); }, timeout,
                   std::chrono::milliseconds(10)) ||
        !Running())
        throw std::runtime_error("openbox did not take over " + display_name + " within " +
                                 std::to_string(timeout.count()) + " ms; its output:\n" + Output());
}

CDesktop::CDesktop(const std::string& display_name)
{
    m_display = XOpenDisplay(display_name.c_str());
    if (m_display == nullptr)
        throw std::runtime_error("cannot open X display " + display_name);
    m_probe = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    // Without this selection the server would send no PropertyNotify for the probe, and
    // SyncWithManager would run into its timeout.
    XSelectInput(m_display, m_probe, PropertyChangeMask);
}

CDesktop::~CDesktop()
{
    // Closing the connection also destroys the probe window, which belongs to it.
    XCloseDisplay(m_display);
}

bool CDesktop::ManagerRunning()
{
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = WindowProperty(m_display, DefaultRootWindow(m_display), check);
    if (named == None)
        return false;
    // A manager that died can leave its property on the root, naming a window that no longer
    // exists, so the second read may fail. The handler holds for the whole process, not for this
    // connection, so the previous one is put back.
    const auto previous = XSetErrorHandler(IgnoreError);
    const Window self = WindowProperty(m_display, named, check);
    // Brings in the errors of the requests above while IgnoreError is still in place.
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return self == named;
}

void CDesktop::SendToRoot(WINDOW_ID window, const char* message, long l0, long l1, long l2, long l3)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    // The event goes to the root, where the window manager has selected these masks; the window it
    // is about is named only inside the event. The fifth data word stays 0 from the
    // initialisation.
    XSendEvent(m_display, DefaultRootWindow(m_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(m_display, False);
}

void CDesktop::Iconify(WINDOW_ID window)
{
    XIconifyWindow(m_display, window, DefaultScreen(m_display));
    // After this the server has handled the request, but the manager may not have acted yet;
    // SyncWithManager waits for that.
    XSync(m_display, False);
}

void CDesktop::Activate(WINDOW_ID window)
{
    SendToRoot(window, "_NET_ACTIVE_WINDOW", SOURCE_USER, CurrentTime, None, 0);
}

void CDesktop::SetMaximised(WINDOW_ID window, bool maximised)
{
    // One message carries both directions, so the source goes in the fourth word, after the two
    // atoms.
    SendToRoot(window, "_NET_WM_STATE", maximised ? NET_WM_STATE_ADD : NET_WM_STATE_REMOVE,
               static_cast<long>(XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
               static_cast<long>(XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
               SOURCE_USER);
}

bool CDesktop::HasState(WINDOW_ID window, const char* state)
{
    const Atom wanted = XInternAtom(m_display, state, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    const auto previous = XSetErrorHandler(IgnoreError);
    // Reads the first 64 atoms at most. A window without the property, or one that has gone,
    // yields no atoms and so false.
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32)
    {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    if (data != nullptr)
        XFree(data);
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return found;
}

bool CDesktop::Maximised(WINDOW_ID window)
{
    return HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
           HasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

void CDesktop::RequestSize(WINDOW_ID window, int width, int height)
{
    // Both sides must be at least 1: the server answers a 0 with BadValue, and IgnoreError is not
    // set here.
    XResizeWindow(m_display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(m_display, False);
}

// An EWMH manager answers _NET_REQUEST_FRAME_EXTENTS for a window it does not manage by
// setting _NET_FRAME_EXTENTS on it. It reads its events in order, so by its answer it has
// handled the events queued before the request, and the server has carried out what it
// asked for them, its requests coming in order too.
void CDesktop::SyncWithManager(const std::string& what, std::chrono::milliseconds timeout)
{
    const Atom extents = XInternAtom(m_display, "_NET_FRAME_EXTENTS", False);
    SendToRoot(m_probe, "_NET_REQUEST_FRAME_EXTENTS", 0, 0, 0, 0);
    const CDeadline deadline(timeout);
    while (!deadline.Expired())
    {
        // Empties Xlib's own queue before polling: events already read from the socket would not
        // wake poll. Events other than the awaited one are dropped.
        while (XPending(m_display) > 0)
        {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == PropertyNotify && event.xproperty.window == m_probe &&
                event.xproperty.atom == extents)
                return;
        }
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        // Sleeps 10 ms at most, so that the deadline is looked at again even when nothing arrives.
        poll(&connection, 1, 10);
    }
    throw std::runtime_error("the window manager did not answer within " +
                             std::to_string(timeout.count()) + " ms after " + what);
}

WINDOW_ID CDesktop::FocusWindow()
{
    Window focus = None;
    int revert = 0;
    // Besides None the server may report PointerRoot, the value 1, which is no window's id either.
    XGetInputFocus(m_display, &focus, &revert);
    return focus;
}

void CDesktop::Origin(WINDOW_ID window, int* x, int* y)
{
    Window child = None;
    const auto previous = XSetErrorHandler(IgnoreError);
    // Translates the client's own (0, 0) to the root, since a position relative to the parent
    // would be relative to the manager's frame.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, x, y, &child);
    XSync(m_display, False);
    XSetErrorHandler(previous);
}

int CDesktop::ScreenWidth()
{
    return DisplayWidth(m_display, DefaultScreen(m_display));
}

int CDesktop::ScreenHeight()
{
    return DisplayHeight(m_display, DefaultScreen(m_display));
}

CRgbImage CDesktop::CaptureScreen()
{
    const Window root = DefaultRootWindow(m_display);
    const int width = ScreenWidth(), height = ScreenHeight();
    XImage* image = XGetImage(m_display, root, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error("XGetImage of the screen returned no image");
    Visual* visual = DefaultVisual(m_display, DefaultScreen(m_display));
    const CHANNEL red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    CRgbImage pixels(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long p = XGetPixel(image, x, y);
            // Each channel is taken out by the visual's masks, so the order of red, green and blue
            // in a pixel does not matter.
            pixels.Set(x, y, {red.Of(p), green.Of(p), blue.Of(p)});
        }
    XDestroyImage(image);
    return pixels;
}

void CDesktop::SetResources(const std::string& resources)
{
    // Format 8 makes the length a count of bytes; the terminating null is not sent.
    XChangeProperty(m_display, DefaultRootWindow(m_display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    // The property is in place on return, so a program started afterwards finds it when it
    // connects.
    XSync(m_display, False);
}
