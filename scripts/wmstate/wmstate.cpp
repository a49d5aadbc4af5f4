// Keeps WM_STATE on the top-level windows of a bare X server, as a window manager does, so that
// Wine, which waits for that state before it unmaps a window, does not wait out its timeout.
// Usage: wmstate   (on $DISPLAY; returns once it watches, then works on until the server ends)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// A window may be gone before its state is set; that is no reason to stop.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

void SetState(Display* display, Atom wm_state, Window window, long state)
{
    const long data[2] = {state, None}; // the state, then no icon window
    XChangeProperty(display, window, wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data), 2);
    XFlush(display);
}
} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "wmstate: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreError);
    const Window root = DefaultRootWindow(display);
    // One keeper a display: the first one owns this selection.
    const Atom keeper = XInternAtom(display, "_QUORLE_WM_STATE_KEEPER", False);
    if (XGetSelectionOwner(display, keeper) != None)
        return 0;
    const Window self = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, keeper, self, CurrentTime);
    XSelectInput(display, root, SubstructureNotifyMask);
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    XSync(display, False);

    // Watching from here on: the caller may start its program. The server's end ends us.
    if (fork() != 0)
        return 0;
    setsid();
    // Nor does it keep its starter's output open, which whoever reads it (CTest, a pipe) would
    // wait on until the server's end, nor tell that output of the end (Xlib's line on a lost
    // connection).
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
    for (;;)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect)
            SetState(display, wm_state, event.xmap.window, NormalState);
        else if (event.type == UnmapNotify)
            SetState(display, wm_state, event.xunmap.window, WithdrawnState);
    }
}
