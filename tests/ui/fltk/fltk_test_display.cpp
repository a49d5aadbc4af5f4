// The FLTK port's display in tests: the private server, the port opened on it, and the user's
// side of the X protocol (XTest input, reading windows back).
#include "fltk_test_display.h"

#include "ui/fltk/fltk_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

bool CFltkTestDisplay::Start(CPort* port, std::string* error, bool* missing)
{
    *missing = !CTestXServer::Available();
    if (*missing)
    {
        *error = "Xvfb is not installed";
        return false;
    }
    if (!m_server.Start(error))
        return false;
    setenv("DISPLAY", m_server.DisplayName().c_str(), 1);
    if (!port->Open(error))
        return false;
    m_user = XOpenDisplay(m_server.DisplayName().c_str());
    if (m_user == nullptr)
    {
        *error = "cannot open a second connection to " + m_server.DisplayName();
        return false;
    }
    return true;
}

// The port's connection dies with the server; nothing reads it any more.
CFltkTestDisplay::~CFltkTestDisplay()
{
    if (m_user != nullptr)
        XCloseDisplay(m_user);
}

Window CFltkTestDisplay::XIdOf(CPortWindow* window)
{
    return fl_xid(static_cast<CFltkWindow*>(window)->Widget());
}

void CFltkTestDisplay::Flush()
{
    // The server answers a round trip only after the requests before it, and it queues the
    // events those caused before the port's own reply; then FLTK handles what is queued.
    XSync(m_user, False);
    XSync(fl_display, False);
    Fl::check();
}

CSurface CFltkTestDisplay::Capture(CPortWindow* window)
{
    XSync(fl_display, False);
    const Window id = XIdOf(window);
    CSurface capture;
    XWindowAttributes attributes;
    if (id == 0 || !XGetWindowAttributes(m_user, id, &attributes))
        return capture;
    XImage* image =
        XGetImage(m_user, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return capture;
    capture.Resize(attributes.width, attributes.height, 0);
    for (int y = 0; y < capture.Height(); ++y)
    {
        for (int x = 0; x < capture.Width(); ++x)
        {
            // The 24-bit TrueColor visual: 0xRRGGBB.
            const unsigned long pixel = XGetPixel(image, x, y);
            capture.Pixels()[static_cast<std::size_t>(y) * capture.Width() + x] =
                MakeScreenColor((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    }
    XDestroyImage(image);
    return capture;
}

void CFltkTestDisplay::RootOrigin(CPortWindow* window, int* x, int* y)
{
    XSync(fl_display, False);
    Window child = None;
    XTranslateCoordinates(m_user, XIdOf(window), DefaultRootWindow(m_user), 0, 0, x, y, &child);
}

void CFltkTestDisplay::MovePointer(CPortWindow* window, int x, int y)
{
    int origin_x = 0, origin_y = 0;
    RootOrigin(window, &origin_x, &origin_y);
    XTestFakeMotionEvent(m_user, -1, origin_x + x, origin_y + y, CurrentTime);
    XFlush(m_user);
}

void CFltkTestDisplay::Button(unsigned button, bool press)
{
    XTestFakeButtonEvent(m_user, button, press, CurrentTime);
    XFlush(m_user);
}

void CFltkTestDisplay::Click(CPortWindow* window, int x, int y, unsigned button)
{
    MovePointer(window, x, y);
    Button(button, true);
    Button(button, false);
}

void CFltkTestDisplay::PressKeys(unsigned long key, const std::vector<unsigned long>& modifiers)
{
    for (unsigned long modifier : modifiers)
        XTestFakeKeyEvent(m_user, XKeysymToKeycode(m_user, modifier), True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(m_user, key);
    XTestFakeKeyEvent(m_user, code, True, CurrentTime);
    XTestFakeKeyEvent(m_user, code, False, CurrentTime);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        XTestFakeKeyEvent(m_user, XKeysymToKeycode(m_user, *it), False, CurrentTime);
    XFlush(m_user);
}

void CFltkTestDisplay::Focus(CPortWindow* window)
{
    XSync(fl_display, False);
    XSetInputFocus(m_user, XIdOf(window), RevertToParent, CurrentTime);
    Flush();
}
