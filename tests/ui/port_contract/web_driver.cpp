// The web port's driver, in the page the suite runs in: the user's input through the browser's
// own input pipeline (run_wasm_test.js dispatches it for window.quorleUser), and the screen read
// back from the DOM: element boxes in CSS pixels times devicePixelRatio, the compositor's
// pixels in a screenshot, and the classes and focus the port gives its buttons.
#include "tests/ui/port_contract/port_driver.h"

#include "ui/web/web_factory.h"
#include "ui/web/web_port.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <sstream>

namespace
{
// The page's viewport while a case starts, in CSS pixels: the runner's, room for the largest
// window the cases open (1141 × 887 device pixels at a ratio of 1).
constexpr int VIEWPORT_WIDTH = 1280;
constexpr int VIEWPORT_HEIGHT = 1024;

// The page's side of the driver. Formatted by hand: clang-format does not know JavaScript
// inside a macro.
// clang-format off

// Returns to the browser for one turn of its event loop, so that whatever it has queued for the
// page runs.
EM_ASYNC_JS(void, YieldToBrowser, (), {
    await new Promise(function(resolve) { setTimeout(resolve, 0); });
});

// What the page has queued for the program and not yet handed to it: the queue of the port's
// side in the page (web_port.js), in whose module this code is linked.
EM_JS(int, PagePending, (), { return QW.queue.length; });

EM_JS(int, WindowCount, (), { return document.querySelectorAll('.quorle-window').length; });

// Shown: in the document, not hidden, and laid out with a box.
EM_JS(int, WindowShown, (int handle), {
    var frame = document.querySelector('.quorle-window[data-quorle-window="' + handle + '"]');
    return frame && !frame.hidden && frame.getClientRects().length > 0 ? 1 : 0;
});

// Writes the box (left, top, right, bottom in device pixels) of the client area of window
// `handle`, from the viewport's top-left when `of_client`, else of its control of `kind` with
// id `control_id` from the client's top-left; 0 when the screen has none.
EM_JS(int, ElementBox, (int handle, int of_client, int control_id, int kind, int* box), {
    var frame = document.querySelector('.quorle-window[data-quorle-window="' + handle + '"]');
    var client = frame && frame.querySelector('.quorle-client');
    if (!client) return 0;
    var clientBox = client.getBoundingClientRect();
    var element = client;
    var originX = 0;
    var originY = 0;
    if (!of_client) {
        // PORT_CONTROL_KIND: a push button, a text, an icon.
        var selector = ['button', '.quorle-text', '.quorle-icon'][kind] +
                       '[data-quorle-id="' + control_id + '"]';
        element = client.querySelector(selector);
        originX = clientBox.left;
        originY = clientBox.top;
    }
    if (!element || element.getClientRects().length === 0) return 0;
    var r = element.getBoundingClientRect();
    var ratio = devicePixelRatio;
    HEAP32[box >> 2] = Math.round((r.left - originX) * ratio);
    HEAP32[(box >> 2) + 1] = Math.round((r.top - originY) * ratio);
    HEAP32[(box >> 2) + 2] = Math.round((r.right - originX) * ratio);
    HEAP32[(box >> 2) + 3] = Math.round((r.bottom - originY) * ratio);
    return 1;
});

// How the page shows push button `id`: bit 0 when it has the keyboard focus, bit 1 when the
// style sheet draws it as the default button (its look differs from the same button without
// the port's mark), bit 2 when it is on the screen at all.
EM_JS(int, ButtonLookBits, (int handle, int id), {
    var frame = document.querySelector('.quorle-window[data-quorle-window="' + handle + '"]');
    var button = frame && frame.querySelector('button[data-quorle-id="' + id + '"]');
    if (!button || button.getClientRects().length === 0) return 0;
    var look = function() {
        var style = getComputedStyle(button);
        return [style.borderTopColor, style.borderTopWidth, style.outlineStyle,
                style.outlineColor, style.boxShadow].join(' ');
    };
    var marked = button.classList.contains('quorle-default');
    var shown = look();
    button.classList.toggle('quorle-default');
    var other = look();
    button.classList.toggle('quorle-default');
    var bits = 4;
    if (document.activeElement === button) bits |= 1;
    if (marked && shown !== other) bits |= 2;
    return bits;
});

// What the screen shows of the rectangle of `width` × `height` device pixels at (left, top) of
// the viewport, as screen colours (0x00BBGGRR) into `out`; 0 when the screenshot has another
// size. A screenshot is of whole CSS pixels: one that covers the rectangle, cut down to it.
EM_ASYNC_JS(int, ScreenPixels, (int left, int top, int width, int height, unsigned* out), {
    var ratio = devicePixelRatio;
    var x = Math.floor(left / ratio);
    var y = Math.floor(top / ratio);
    var clip = {x: x, y: y, width: Math.ceil((left + width) / ratio) - x,
                height: Math.ceil((top + height) / ratio) - y};
    var shot = await window.quorleUser({screenshot: clip});
    if (shot.width !== Math.round(clip.width * ratio) ||
        shot.height !== Math.round(clip.height * ratio)) return 0;
    var bytes = Uint8Array.from(atob(shot.base64), function(c) { return c.charCodeAt(0); });
    var dx = left - Math.round(x * ratio);
    var dy = top - Math.round(y * ratio);
    var words = HEAPU32.subarray(out >> 2, (out >> 2) + width * height);
    for (var row = 0; row < height; ++row) {
        for (var column = 0; column < width; ++column) {
            var i = 4 * ((row + dy) * shot.width + column + dx);
            words[row * width + column] =
                (bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16) >>> 0;
        }
    }
    return 1;
});

// The centre of window `handle`'s close box in the viewport's CSS pixels; 0 without one.
EM_JS(int, CloseBoxCentre, (int handle, double* point), {
    var frame = document.querySelector('.quorle-window[data-quorle-window="' + handle + '"]');
    var close = frame && frame.querySelector('.quorle-caption .quorle-close');
    if (!close || close.getClientRects().length === 0) return 0;
    var r = close.getBoundingClientRect();
    HEAPF64[point >> 3] = (r.left + r.right) / 2;
    HEAPF64[(point >> 3) + 1] = (r.top + r.bottom) / 2;
    return 1;
});

EM_JS(double, DevicePixelRatio, (), { return devicePixelRatio; });
EM_JS(int, ViewportWidth, (), { return innerWidth; });
EM_JS(int, ViewportHeight, (), { return innerHeight; });

// The user, through the runner: the pointer at viewport CSS pixels, a key by its DOM name with
// its modifiers, the browser window's viewport at a CSS size. Each returns once the browser has
// dispatched what it caused.
EM_ASYNC_JS(void, UserPointer, (int drag, int right, double x, double y, double to_x,
                                double to_y), {
    await window.quorleUser({mouse: drag ? 'drag' : 'click', button: right ? 'right' : 'left',
                             x: x, y: y, toX: to_x, toY: to_y});
});
EM_ASYNC_JS(void, UserKey, (const char* key, int shift, int ctrl, int alt), {
    await window.quorleUser({key: UTF8ToString(key), shift: !!shift, ctrl: !!ctrl, alt: !!alt});
});
EM_ASYNC_JS(void, UserViewport, (int width, int height), {
    await window.quorleUser({viewport: [width, height]});
});

// Types `keys` (DOM names, one a line) once the window menu is on the page, or else once the
// menu's caller has returned; MenuTypingDone says whether and where the menu opened.
EM_JS(void, TypeIntoMenu, (int handle, const char* keys), {
    var names = UTF8ToString(keys).split('\n').filter(function(name) { return name; });
    var task = {seen: false, x: 0, y: 0, started: false, typed: null};
    var typeAll = async function() {
        task.started = true;
        task.observer.disconnect();
        for (var i = 0; i < names.length; ++i) await window.quorleUser({key: names[i]});
    };
    var look = function() {
        var menu = document.querySelector('[role="menu"]');
        if (!menu || task.started) return;
        var frame = document.querySelector('.quorle-window[data-quorle-window="' + handle + '"]');
        var client = frame.querySelector('.quorle-client').getBoundingClientRect();
        var box = menu.getBoundingClientRect();
        task.seen = true;
        task.x = Math.round((box.left - client.left) * devicePixelRatio);
        task.y = Math.round((box.top - client.top) * devicePixelRatio);
        task.typed = typeAll();
    };
    task.observer = new MutationObserver(look);
    task.observer.observe(document.body, {childList: true, subtree: true});
    task.finish = async function() {
        if (!task.started) task.typed = typeAll();
        await task.typed;
    };
    window.quorleMenuTask = task;
    look();
});
EM_ASYNC_JS(int, MenuTypingDone, (int* where), {
    var task = window.quorleMenuTask;
    window.quorleMenuTask = null;
    await task.finish();
    HEAP32[where >> 2] = task.x;
    HEAP32[(where >> 2) + 1] = task.y;
    return task.seen ? 1 : 0;
});

// clang-format on

// The DOM's name of a key the cases type (KeyboardEvent.code for a letter or digit).
std::string DomKey(const PORT_KEY_EVENT& key)
{
    if (key.key == KEY_ENTER)
        return "Enter";
    if (key.key == KEY_ESCAPE)
        return "Escape";
    const char32_t c = key.character;
    if (c >= 'a' && c <= 'z')
        return std::string("Key") + static_cast<char>(c - 'a' + 'A');
    if (c >= '0' && c <= '9')
        return std::string("Digit") + static_cast<char>(c);
    return "Unidentified";
}

class CWebDriver : public CPortDriver
{
public:
    DRIVER_START Start(std::string* message) override
    {
        return m_port->Open(message) ? DRIVER_START::READY : DRIVER_START::FAILED;
    }
    CPort& Port() override { return *m_port; }
    // The viewport of the start, whatever the case before did to it.
    void BeginCase() override
    {
        UserViewport(VIEWPORT_WIDTH, VIEWPORT_HEIGHT);
        Flush();
    }

    // The browser runs what it has for the page; the port then takes one event, if the page has
    // queued any. Input the user gave has been dispatched by then, so an empty queue means
    // nothing more is coming.
    bool Pump() override
    {
        YieldToBrowser();
        if (PagePending() == 0)
            return false;
        m_port->WaitEvents();
        return true;
    }
    void Flush() override
    {
        do
        {
            YieldToBrowser();
            while (PagePending() > 0)
                m_port->WaitEvents();
        } while (PagePending() > 0);
    }

    bool IsShown(CPortWindow* window) override { return WindowShown(HandleOf(window)) != 0; }
    int NativeWindowCount() override { return WindowCount(); }
    CLIENT_SIZE ClientSize(CPortWindow* window) override
    {
        int box[4] = {};
        if (!ElementBox(HandleOf(window), 1, 0, 0, box))
            return {};
        return {box[2] - box[0], box[3] - box[1]};
    }
    std::optional<RECTANGLE> ControlRect(CPortWindow* window, const PORT_CONTROL& control) override
    {
        int box[4] = {};
        if (!ElementBox(HandleOf(window), 0, control.id, control.kind, box))
            return std::nullopt;
        return RECTANGLE{box[0], box[1], box[2], box[3]};
    }
    BUTTON_LOOK ButtonLook(CPortWindow* window, const PORT_CONTROL& button) override
    {
        const int bits = ButtonLookBits(HandleOf(window), button.id);
        if ((bits & 4) == 0)
            return {false, false, false};
        return {(bits & 1) != 0, (bits & 2) != 0};
    }
    // The screen, as the compositor shows the canvas with the controls' elements over it.
    bool DrawsControls() const override { return true; }
    CSurface Capture(CPortWindow* window) override
    {
        CSurface surface;
        int box[4] = {};
        if (!WindowShown(HandleOf(window)) || !ElementBox(HandleOf(window), 1, 0, 0, box))
            return surface;
        const int width = box[2] - box[0];
        const int height = box[3] - box[1];
        if (width <= 0 || height <= 0)
            return surface;
        std::vector<unsigned> pixels(static_cast<std::size_t>(width) * height);
        if (!ScreenPixels(box[0], box[1], width, height, pixels.data()))
            return surface;
        surface.Resize(width, height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                surface.Set(x, y, pixels[static_cast<std::size_t>(y) * width + x]);
        return surface;
    }
    std::string NoWindowStates() const override
    {
        return "a page's window is neither minimised nor maximised: the browser's window is";
    }
    CLIENT_SIZE MaximisedClientSize(CPortWindow*) override { return {}; }

    // The page's keyboard goes to its top window that takes input: nothing to give it.
    void Activate(CPortWindow*) override {}
    void Click(CPortWindow* window, int x, int y, MOUSE_BUTTON button) override
    {
        double cx = 0, cy = 0;
        ViewportPoint(window, x, y, &cx, &cy);
        UserPointer(0, button == MOUSE_BUTTON::RIGHT, cx, cy, cx, cy);
    }
    void Drag(CPortWindow* window, int from_x, int from_y, int to_x, int to_y) override
    {
        double fx = 0, fy = 0, tx = 0, ty = 0;
        ViewportPoint(window, from_x, from_y, &fx, &fy);
        ViewportPoint(window, to_x, to_y, &tx, &ty);
        UserPointer(1, 0, fx, fy, tx, ty);
    }
    void PressKey(CPortWindow*, const PORT_KEY_EVENT& key) override
    {
        UserKey(DomKey(key).c_str(), key.shift, key.ctrl, key.alt);
    }
    // The close box of the window's caption bar.
    void Close(CPortWindow* window) override
    {
        double point[2] = {};
        if (CloseBoxCentre(HandleOf(window), point))
            UserPointer(0, 0, point[0], point[1], point[0], point[1]);
    }
    // The browser window's frame, dragged by as many CSS pixels as the client is to change.
    void ResizeFrame(CPortWindow* window, int client_width, int client_height) override
    {
        const CLIENT_SIZE now = ClientSize(window);
        const double ratio = DevicePixelRatio();
        UserViewport(
            ViewportWidth() + static_cast<int>(std::lround((client_width - now.width) / ratio)),
            ViewportHeight() + static_cast<int>(std::lround((client_height - now.height) / ratio)));
    }
    // The viewport changes by whole CSS pixels: at a ratio of 2, by two device pixels.
    std::string CannotResizeTo(CPortWindow* window, int client_width, int client_height) override
    {
        const CLIENT_SIZE now = ClientSize(window);
        const double ratio = DevicePixelRatio();
        const auto reachable = [ratio](int change)
        { return std::lround(std::lround(change / ratio) * ratio) == change; };
        if (reachable(client_width - now.width) && reachable(client_height - now.height))
            return "";
        std::ostringstream why;
        why << "the browser's viewport changes by whole CSS pixels, " << ratio
            << " device pixels each, and the client by as many";
        return why.str();
    }
    // The cases that would call these skip (NoWindowStates).
    void Minimise(CPortWindow*) override {}
    void Maximise(CPortWindow*) override {}
    void Restore(CPortWindow*) override {}

    MENU_RUN RunMenu(CPortWindow* window, const std::vector<PORT_MENU_ITEM>& items,
                     const std::vector<int>& picks, const std::function<int()>& track) override
    {
        std::string keys;
        for (char32_t key : MenuKeys(items, picks))
        {
            PORT_KEY_EVENT event;
            event.key = key != 0 ? KEY_CHARACTER : KEY_ESCAPE;
            event.character = key;
            keys += DomKey(event) + "\n";
        }
        TypeIntoMenu(HandleOf(window), keys.c_str());
        MENU_RUN run;
        run.chosen = track();
        int where[2] = {};
        run.seen = MenuTypingDone(where) != 0;
        run.x = where[0];
        run.y = where[1];
        Flush();
        return run;
    }

    // A canvas's side is limited to 32767 pixels in Chromium.
    void RefuseNextWindow(PORT_WINDOW_DESC* desc) override { desc->client_width = 40000; }

private:
    // The page's element of the window is .quorle-window[data-quorle-window="handle"].
    static int HandleOf(CPortWindow* window) { return static_cast<CWebWindow*>(window)->Handle(); }

    // The centre of client pixel (x, y) in the viewport's CSS pixels.
    void ViewportPoint(CPortWindow* window, int x, int y, double* css_x, double* css_y)
    {
        int box[4] = {};
        ElementBox(HandleOf(window), 1, 0, 0, box);
        const double ratio = DevicePixelRatio();
        *css_x = (box[0] + x + 0.5) / ratio;
        *css_y = (box[1] + y + 0.5) / ratio;
    }

    std::unique_ptr<CPort> m_port = CreateWebPort();
};
} // namespace

std::unique_ptr<CPortDriver> MakeWebDriver()
{
    return std::make_unique<CWebDriver>();
}
