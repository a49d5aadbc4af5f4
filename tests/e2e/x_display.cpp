// Xlib and XTEST calls of the harness, each checked: an X error becomes an exception.
#include "x_display.h"

#include "deadline.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

// Finds, reads and drives windows over an X connection. X reports errors apart from the requests
// that cause them: RecordError keeps one in a process-wide slot, and Sync makes a round trip and
// throws if the slot is filled. Queries over windows that may vanish empty the slot with TakeError
// instead, so the next step is not blamed for them. Waits poll the server through WaitUntil rather
// than read events. The assertion lets the definitions use Xlib's Window where the header says
// WINDOW_ID.
static_assert(std::is_same_v<WINDOW_ID, Window>);

namespace
{
// A window in the way of a click is gone within milliseconds; seconds on a loaded machine.
constexpr std::chrono::milliseconds CLICK_TIMEOUT{10000};

// The last X error since it was last taken; Xlib's default handler would end the process.
int g_error_code = 0;
char g_error_text[256];

int RecordError(Display* display, XErrorEvent* event)
{
    // Keeps the first error until it is taken: later ones are often only its consequences.
    if (g_error_code == 0)
    {
        g_error_code = event->error_code;
        XGetErrorText(display, event->error_code, g_error_text, sizeof g_error_text);
    }
    return 0;
}

// Clears the code but leaves g_error_text, so Sync can still quote the message afterwards.
int TakeError()
{
    const int code = g_error_code;
    g_error_code = 0;
    return code;
}

std::string Latin1ToUtf8(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
    {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else
        {
            // 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. Two bytes are enough, as
            // Latin-1 ends at 0xFF.
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Per-channel shift and width of a TrueColor mask, to turn a pixel value into 8-bit RGB.
struct CHANNEL
{
    int shift = 0;
    int bits = 0;

    // Counts the zeros below the mask, then its ones: 0xF800 gives shift 11 and 5 bits. Without
    // its test for a zero mask the first loop would never end; both fields then stay 0.
    explicit CHANNEL(unsigned long mask)
    {
        while (mask && !(mask & 1))
        {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1)
        {
            mask >>= 1;
            ++bits;
        }
    }
    std::uint8_t Of(unsigned long pixel) const
    {
        const unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
        // Scales to 8 bits by shifting alone: a 10-bit 1023 becomes 255, a 5-bit 31 becomes 248.
        return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
    }
};
} // namespace

CXDisplay::CXDisplay(const std::string& name)
{
    // The handler holds for the whole process, so it also takes the errors of other Xlib
    // connections in the test program.
    XSetErrorHandler(RecordError);
    m_display = XOpenDisplay(name.c_str());
    if (!m_display)
        throw std::runtime_error("cannot open X display " + name);
    int event_base, error_base, major, minor;
    if (!XTestQueryExtension(m_display, &event_base, &error_base, &major, &minor))
        throw std::runtime_error("X display " + name + " has no XTEST extension");
}

CXDisplay::~CXDisplay()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void CXDisplay::Sync(const char* what)
{
    // Waits until the server has handled all requests sent so far, so an error of the step just
    // made has arrived when the slot is read. Without it the error would surface under a later
    // step's name.
    XSync(m_display, False);
    if (TakeError())
        throw std::runtime_error(std::string(what) + " failed: X error " + g_error_text);
}

X_PROPERTY CXDisplay::Property(Window window, const std::string& name)
{
    X_PROPERTY property;
    Atom type = None;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 4-byte units, so 1 << 16 reads up to 256 KiB. An unset property comes back
    // with null data, and the result keeps its empty type.
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, name.c_str(), False), 0,
                           1 << 16, False, AnyPropertyType, &type, &property.format, &count, &after,
                           &data) != Success ||
        !data)
        return property;
    property.type = AtomName(type);
    if (property.format == 8)
        property.bytes.assign(reinterpret_cast<char*>(data), count);
    // Xlib hands 32-bit items as longs.
    if (property.format == 32)
        property.items.assign(reinterpret_cast<unsigned long*>(data),
                              reinterpret_cast<unsigned long*>(data) + count);
    XFree(data);
    return property;
}

std::string CXDisplay::Text(const X_PROPERTY& property)
{
    if (property.type == "STRING")
        return Latin1ToUtf8(property.bytes);
    if (property.type == "COMPOUND_TEXT")
    {
        XTextProperty text_property{
            reinterpret_cast<unsigned char*>(const_cast<char*>(property.bytes.data())),
            XInternAtom(m_display, "COMPOUND_TEXT", False), 8, property.bytes.size()};
        char** list = nullptr;
        int n = 0;
        std::string text;
        // A positive result counts characters that could not be converted and still comes with a
        // list; failures are negative. Only the first string is used.
        if (Xutf8TextPropertyToTextList(m_display, &text_property, &list, &n) >= Success && n > 0)
            text = list[0];
        if (list)
            XFreeStringList(list);
        return text;
    }
    return property.bytes;
}

std::string CXDisplay::AtomName(unsigned long atom)
{
    // Atom 0 names nothing, and asking the server for it would raise BadAtom.
    if (atom == None)
        return "";
    char* name = XGetAtomName(m_display, atom);
    const std::string text = name ? name : "";
    if (name)
        XFree(name);
    return text;
}

std::string CXDisplay::Title(Window window)
{
    const std::string net_name = Property(window, "_NET_WM_NAME").bytes;
    // _NET_WM_NAME is UTF-8 by convention and needs no decoding; WM_NAME may come in older
    // encodings, hence Text.
    return !net_name.empty() ? net_name : Text(Property(window, "WM_NAME"));
}

// Walks the whole tree, since a window manager may put a client inside a frame of its own, below
// the root's children. Either output may be null: FindByTitle wants only matches, AllTitles only
// names.
void CXDisplay::CollectTitled(Window parent, const std::string& title, std::vector<Window>* found,
                              std::vector<std::string>* all)
{
    Window root, parent_of, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, parent, &root, &parent_of, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i)
    {
        const Window w = children[i];
        XWindowAttributes attributes;
        // A viewable window has every ancestor mapped, so nothing below a window that fails this
        // test can be viewable, and its subtree is skipped. The call also fails for a window gone
        // since XQueryTree.
        if (!XGetWindowAttributes(m_display, w, &attributes) || attributes.map_state != IsViewable)
            continue;
        const std::string name = Title(w);
        if (!name.empty())
        {
            if (all)
                all->push_back(name);
            if (found && name == title)
                found->push_back(w);
        }
        CollectTitled(w, title, found, all);
    }
    if (children)
        XFree(children);
}

std::vector<Window> CXDisplay::FindByTitle(const std::string& title)
{
    std::vector<Window> found;
    // Windows may vanish while the tree is walked; their errors are not failures.
    CollectTitled(DefaultRootWindow(m_display), title, &found, nullptr);
    // Drops the errors gathered on the walk, or the next Sync would throw for a window that has
    // nothing to do with its step.
    XSync(m_display, False);
    TakeError();
    return found;
}

std::vector<std::string> CXDisplay::AllTitles()
{
    std::vector<std::string> all;
    CollectTitled(DefaultRootWindow(m_display), "", nullptr, &all);
    XSync(m_display, False);
    TakeError();
    return all;
}

Window CXDisplay::WaitForTitle(const std::string& title, std::chrono::milliseconds timeout,
                               const std::function<bool()>& give_up)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<Window> found;
    // The search runs before `give_up` is asked, so a window already there wins. `found` keeps the
    // last search, so the wait's own result is not needed.
    WaitUntil([&] { return !(found = FindByTitle(title)).empty() || (give_up && give_up()); },
              timeout, std::chrono::milliseconds(1));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (found.empty())
    {
        std::string seen;
        for (const std::string& t : AllTitles())
            seen += (seen.empty() ? "\"" : ", \"") + t + "\"";
        throw std::runtime_error("no viewable window titled \"" + title + "\" (waited " +
                                 std::to_string(waited.count()) +
                                 " ms); titles seen: " + (seen.empty() ? "none" : seen));
    }
    // Taking the first of several could drive the wrong window.
    if (found.size() > 1)
        throw std::runtime_error(std::to_string(found.size()) + " windows titled \"" + title +
                                 "\", expected one");
    return found[0];
}

bool CXDisplay::IsShown(Window window)
{
    XWindowAttributes attributes;
    const bool viewable =
        XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    XSync(m_display, False);
    TakeError();
    return viewable;
}

// Looks only at the root's own children: window managers leave override-redirect windows unframed,
// so a menu stays there. The list follows the stacking order, bottom to top.
std::vector<Window> CXDisplay::Popups()
{
    std::vector<Window> popups;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count; ++i)
        {
            // A menu is seen: an input-only window (GTK grabs through one while its menu
            // maps) is not one.
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, children[i], &attributes) &&
                attributes.override_redirect && attributes.map_state == IsViewable &&
                attributes.c_class == InputOutput)
                popups.push_back(children[i]);
        }
        if (children)
            XFree(children);
    }
    XSync(m_display, False);
    TakeError();
    return popups;
}

bool CXDisplay::KeyboardGrabbed()
{
    // X tells only by refusing a grab. A grab made at the current time moves the keyboard's
    // last-grab time on, and a window manager's grab stamped with the time of an event it had
    // seen just before then fails as too old: openbox then gave up a keyboard move. Asked at
    // the server's first millisecond, the server answers "already grabbed" when another
    // client holds the keyboard, and otherwise refuses the stale time, activating nothing.
    constexpr Time FIRST_MILLISECOND = 1;
    const int result = XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync,
                                     GrabModeAsync, FIRST_MILLISECOND);
    // Only before any grab at all is the first millisecond not too old.
    if (result == GrabSuccess)
        XUngrabKeyboard(m_display, CurrentTime);
    // Pushes a possible ungrab out at once; left in Xlib's buffer, it would keep the keyboard from
    // the other clients.
    XSync(m_display, False);
    return result == AlreadyGrabbed;
}

void CXDisplay::Size(Window window, int* width, int* height)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, window, &attributes);
    Sync("reading the window's size");
    *width = attributes.width;
    *height = attributes.height;
}

CRgbImage CXDisplay::Capture(Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, window, &attributes);
    Sync("reading the window's attributes");
    // XGetImage answers an unviewable or partly off-screen window with BadMatch; testing for both
    // first gives a message that names the reason.
    if (attributes.map_state != IsViewable)
        throw std::runtime_error("cannot read the pixels of a window that is not viewable");
    int root_x = 0, root_y = 0;
    Window child;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &root_x, &root_y,
                          &child);
    const Screen* screen = attributes.screen;
    // Touching the edge is allowed: on a screen 1280 wide, a window 400 wide passes at x = 880 and
    // is refused at 881.
    if (root_x < 0 || root_y < 0 || root_x + attributes.width > WidthOfScreen(screen) ||
        root_y + attributes.height > HeightOfScreen(screen))
        throw std::runtime_error("the window (" + std::to_string(attributes.width) + " x " +
                                 std::to_string(attributes.height) + " at " +
                                 std::to_string(root_x) + ", " + std::to_string(root_y) +
                                 ") is partly off the screen; its pixels cannot be read");

    XImage* image =
        XGetImage(m_display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    Sync("reading the window's pixels");
    if (!image)
        throw std::runtime_error("XGetImage returned no image");
    const CHANNEL red(attributes.visual->red_mask), green(attributes.visual->green_mask),
        blue(attributes.visual->blue_mask);
    CRgbImage pixels(attributes.width, attributes.height);
    // Whole words in this machine's byte order are read as they lie: XGetPixel, a call a pixel,
    // made a capture slower than the frames it was to catch.
    const bool words =
        image->bits_per_pixel == 32 &&
        image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    for (int y = 0; y < attributes.height; ++y)
    {
        // Rows lie bytes_per_line apart, which may include padding, so the width alone would not
        // find the next row.
        const char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < attributes.width; ++x)
        {
            std::uint32_t word = 0;
            if (words)
                std::memcpy(&word, row + 4 * x, 4);
            const unsigned long p = words ? word : XGetPixel(image, x, y);
            pixels.Set(x, y, {red.Of(p), green.Of(p), blue.Of(p)});
        }
    }
    // Frees the pixel data along with the structure; `pixels` holds its own values.
    XDestroyImage(image);
    return pixels;
}

// The window must be viewable: focusing any other raises BadMatch, which Sync throws. Keys sent
// afterwards go to this window while it keeps the focus.
void CXDisplay::Focus(Window window)
{
    XRaiseWindow(m_display, window);
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    Sync("focusing the window");
}

bool CXDisplay::PointerOver(Window window, Window* deepest)
{
    // The windows under the pointer from the root down, as the server finds a click's window.
    Window parent = DefaultRootWindow(m_display);
    bool over = false;
    for (;;)
    {
        Window root = None, child = None;
        int root_x = 0, root_y = 0, x = 0, y = 0;
        unsigned mask = 0;
        // `child` is None once no deeper window holds the pointer, which leaves `parent` as the
        // deepest. Under a window manager the path may run root, frame, client, child.
        if (!XQueryPointer(m_display, parent, &root, &child, &root_x, &root_y, &x, &y, &mask) ||
            child == None)
            break;
        // Stays true below `window`, so a hit on one of its children counts.
        over = over || child == window;
        parent = child;
    }
    XSync(m_display, False);
    TakeError();
    *deepest = parent;
    return over;
}

void CXDisplay::Click(Window window, int x, int y, MOUSE_BUTTON button)
{
    int root_x = 0, root_y = 0;
    Window child;
    // XTEST moves the pointer in root coordinates: for a window at (300, 200), the point (10, 20)
    // becomes (310, 220).
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &root_x, &root_y,
                          &child);
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), root_x, root_y, CurrentTime);
    Sync("moving the pointer");
    // A user clicks what the screen shows. Another window may still lie over the point for
    // a moment (the frame of a window that has just closed, until its manager takes it
    // down): the click waits until the point shows `window`.
    Window deepest = None;
    if (!WaitUntil([&] { return PointerOver(window, &deepest); }, CLICK_TIMEOUT))
    {
        char message[160];
        std::snprintf(message, sizeof message,
                      "(%d, %d) of window 0x%lx was still covered by window 0x%lx %lld ms after "
                      "the pointer went there",
                      x, y, window, deepest, static_cast<long long>(CLICK_TIMEOUT.count()));
        throw std::runtime_error(message);
    }
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    Sync("clicking");
}

unsigned CXDisplay::Code(const char* key)
{
    const KeySym symbol = XStringToKeysym(key);
    if (symbol == NoSymbol)
        throw std::runtime_error(std::string("no keysym is named ") + key);
    // A keycode names a key, not a character: "A" and "a" share one on the usual keyboard maps, so
    // a capital needs Shift_L among the modifiers.
    const KeyCode code = XKeysymToKeycode(m_display, symbol);
    if (code == 0)
        throw std::runtime_error(std::string("the X server's keyboard map has no key for ") + key);
    return code;
}

// Takes no window: as with real typing, the events go to the focused window or to a client that
// has grabbed the keyboard. Key("F10", {"Shift_L"}) sends Shift_L down, F10 down, F10 up, Shift_L
// up.
void CXDisplay::Key(const char* key, const std::vector<const char*>& modifiers)
{
    for (const char* m : modifiers)
        XTestFakeKeyEvent(m_display, Code(m), True, CurrentTime);
    XTestFakeKeyEvent(m_display, Code(key), True, CurrentTime);
    XTestFakeKeyEvent(m_display, Code(key), False, CurrentTime);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        XTestFakeKeyEvent(m_display, Code(*m), False, CurrentTime);
    Sync("sending keys");
}

void CXDisplay::Resize(Window window, int width, int height, std::chrono::milliseconds timeout)
{
    XResizeWindow(m_display, window, width, height);
    Sync("resizing the window");
    int w = 0, h = 0;
    // Sync shows only that the server handled the request. A window manager may intercept it and
    // apply it later or with another size, so the size itself is polled.
    if (!WaitUntil(
            [&]
            {
                Size(window, &w, &h);
                return w == width && h == height;
            },
            timeout))
        throw std::runtime_error("the window is " + std::to_string(w) + " x " + std::to_string(h) +
                                 " " + std::to_string(timeout.count()) + " ms after a resize to " +
                                 std::to_string(width) + " x " + std::to_string(height));
}

void CXDisplay::SendCloseBox(Window window)
{
    const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    Atom* list = nullptr;
    int count = 0;
    bool takes_part = false;
    if (XGetWMProtocols(m_display, window, &list, &count))
    {
        for (int i = 0; i < count; ++i)
            takes_part = takes_part || list[i] == delete_window;
        XFree(list);
    }
    // A window that does not list the protocol has not agreed to handle the message, so sending it
    // would prove nothing.
    if (!takes_part)
        throw std::runtime_error("the window does not list WM_DELETE_WINDOW in WM_PROTOCOLS");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(delete_window);
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the event to the client that created the window, whichever
    // events it selected.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    Sync("sending WM_DELETE_WINDOW");
}

void CXDisplay::SetResources(const std::string& resources)
{
    // Replaces the whole property, so resources set before are gone unless `resources` repeats
    // them.
    XChangeProperty(m_display, DefaultRootWindow(m_display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    Sync("setting the X resources");
}
