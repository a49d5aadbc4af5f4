// XSendEvent and drawing into foreign windows, as any client of an X server can.
#include "hostile_client.h"

#include "deadline.h"

#include <stdexcept>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// The corner painted over: small enough to read back at every check.
constexpr int CORNER = 4;

// Errors are answers here (the window went away), not faults of the test.
bool g_failed = false;

// Takes the place of Xlib's default handler, which would end the process on the first protocol
// error. Xlib ignores the returned value, so the flag is the way back to Quietly.
int RecordFailure(Display*, XErrorEvent*)
{
    g_failed = true;
    return 0;
}

// The requests made by `requests`, with their errors caught; true when none failed.
template <class REQUESTS> bool Quietly(Display* display, REQUESTS requests)
{
    // Errors still due from earlier requests go to the handler in force before this call, so they
    // cannot be counted against `requests`.
    XSync(display, False);
    g_failed = false;
    // The handler belongs to the whole process, not to one display, and g_failed is shared too:
    // calls must not nest or overlap.
    const auto previous = XSetErrorHandler(RecordFailure);
    requests();
    // Xlib buffers requests and errors come back later, so the server must have handled them all
    // before the handler is put back. False keeps queued events, among them an early answer to
    // Ping.
    XSync(display, False);
    XSetErrorHandler(previous);
    return !g_failed;
}
} // namespace

CHostileClient::CHostileClient(const std::string& display_name)
{
    m_display = XOpenDisplay(display_name.c_str());
    if (m_display == nullptr)
        throw std::runtime_error("cannot open X display " + display_name);
    // Magenta: no colour of quorle's dialog, its About box or its menus.
    XColor colour{};
    colour.red = 0xFFFF;
    colour.blue = 0xFFFF;
    if (!XAllocColor(m_display, DefaultColormap(m_display, DefaultScreen(m_display)), &colour))
        throw std::runtime_error("cannot allocate the marker colour");
    // The pixel value is as the default colormap encodes it; CornerRepainted compares raw pixels
    // with it.
    m_marker = colour.pixel;
}

CHostileClient::~CHostileClient()
{
    XCloseDisplay(m_display);
}

// A window that has gone is no error for the caller: Quietly's result is dropped, here as in Send,
// Destroy and Resize.
void CHostileClient::SendKey(WINDOW_ID window, bool press, unsigned keycode, unsigned state,
                             unsigned long time)
{
    XEvent event{};
    XKeyEvent& key = event.xkey;
    key.type = press ? KeyPress : KeyRelease;
    key.window = window;
    key.root = DefaultRootWindow(m_display);
    key.subwindow = None;
    key.time = time;
    key.x = key.y = key.x_root = key.y_root = 1;
    key.state = state;
    key.keycode = keycode;
    key.same_screen = True;
    // With True, an event that no client selected on `window` is passed on to its ancestors.
    Quietly(m_display,
            [&] { XSendEvent(m_display, window, True, KeyPressMask | KeyReleaseMask, &event); });
}

void CHostileClient::Send(WINDOW_ID window, const SENT_EVENT& sent)
{
    XEvent event{};
    // The destroy, unmap and configure notices go to clients that selected StructureNotify on the
    // window itself; crossings replace this mask below.
    long mask = StructureNotifyMask;
    switch (sent.kind)
    {
    case SENT_ENTER:
    case SENT_LEAVE:
        event.xcrossing.type = sent.kind == SENT_ENTER ? EnterNotify : LeaveNotify;
        event.xcrossing.window = window;
        event.xcrossing.root = DefaultRootWindow(m_display);
        event.xcrossing.x = event.xcrossing.y = event.xcrossing.x_root = event.xcrossing.y_root = 1;
        event.xcrossing.detail = sent.detail;
        event.xcrossing.mode = sent.mode;
        event.xcrossing.same_screen = True;
        // To the window's creator, whatever it selected: GDK takes crossings through XInput 2.
        mask = NoEventMask;
        break;
    case SENT_DESTROY:
        // Only the notice is sent, here and in the two cases below: the server's own window is
        // neither destroyed, unmapped nor resized.
        event.xdestroywindow.type = DestroyNotify;
        event.xdestroywindow.event = event.xdestroywindow.window = window;
        break;
    case SENT_UNMAP:
        event.xunmap.type = UnmapNotify;
        event.xunmap.event = event.xunmap.window = window;
        break;
    case SENT_CONFIGURE:
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.event = event.xconfigure.window = window;
        event.xconfigure.width = sent.width;
        event.xconfigure.height = sent.height;
        break;
    }
    Quietly(m_display, [&] { XSendEvent(m_display, window, False, mask, &event); });
}

// Selects on the root before sending, so that a quick answer is not missed, then polls this
// connection's queue until the answer comes or the time is up.
bool CHostileClient::Ping(WINDOW_ID window, std::chrono::milliseconds timeout)
{
    const Window root = DefaultRootWindow(m_display);
    const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(m_display, "_NET_WM_PING", False);
    // The answer goes to the root for SubstructureNotify and SubstructureRedirect.
    XSelectInput(m_display, root, SubstructureNotifyMask);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = 4242; // the timestamp the answer carries back
    event.xclient.data.l[2] = static_cast<long>(window);
    // An empty mask addresses the client that created the window, whatever events it selected.
    Quietly(m_display, [&] { XSendEvent(m_display, window, False, NoEventMask, &event); });
    const bool answered = WaitUntil(
        [&]
        {
            // XNextEvent blocks on an empty queue, which would defeat the timeout, so it is called
            // only while events are pending. Other events from the root are read and dropped.
            while (XPending(m_display) > 0)
            {
                XEvent reply;
                XNextEvent(m_display, &reply);
                // The answer is the same message with its window changed to the root; the ping
                // atom, timestamp and window id in the data must all match.
                if (reply.type == ClientMessage && reply.xclient.window == root &&
                    static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
                    reply.xclient.data.l[1] == 4242 &&
                    static_cast<Window>(reply.xclient.data.l[2]) == window)
                    return true;
            }
            return false;
        },
        timeout);
    XSelectInput(m_display, root, NoEventMask);
    return answered;
}

void CHostileClient::Destroy(WINDOW_ID window)
{
    Quietly(m_display, [&] { XDestroyWindow(m_display, window); });
}

void CHostileClient::Resize(WINDOW_ID window, int width, int height)
{
    // A zero width or height is a BadValue error to the server: it is swallowed and the window
    // keeps its size.
    Quietly(m_display, [&] { XResizeWindow(m_display, window, width, height); });
}

bool CHostileClient::SpoilCorner(WINDOW_ID window)
{
    return Quietly(m_display,
                   [&]
                   {
                       // If the window has gone, Xlib still returns a GC and the server's error
                       // arrives later, so the calls below run regardless and Quietly reports the
                       // failure.
                       GC gc = XCreateGC(m_display, window, 0, nullptr);
                       XSetForeground(m_display, gc, m_marker);
                       XFillRectangle(m_display, window, gc, 0, 0, CORNER, CORNER);
                       XFreeGC(m_display, gc);
                       // Sent rather than made by the server: nothing but the owner repaints.
                       XEvent event{};
                       event.xexpose.type = Expose;
                       event.xexpose.window = window;
                       // x, y and count stay 0: the area starts at the corner, and no further
                       // Expose of the series is announced.
                       event.xexpose.width = CORNER;
                       event.xexpose.height = CORNER;
                       XSendEvent(m_display, window, False, ExposureMask, &event);
                   });
}

bool CHostileClient::CornerRepainted(WINDOW_ID window)
{
    XImage* image = nullptr;
    // XGetImage waits for the server's reply, so `image` is set on return. It is null on an error,
    // such as a window gone or unmapped, and that counts as not repainted.
    Quietly(m_display, [&]
            { image = XGetImage(m_display, window, 0, 0, CORNER, CORNER, AllPlanes, ZPixmap); });
    if (image == nullptr)
        return false;
    // One marker pixel left among the 16 is enough to answer false.
    bool marked = false;
    for (int y = 0; y < CORNER; ++y)
        for (int x = 0; x < CORNER; ++x)
            marked = marked || XGetPixel(image, x, y) == m_marker;
    // Frees the pixel data along with the structure, so it must follow the last XGetPixel.
    XDestroyImage(image);
    return !marked;
}
