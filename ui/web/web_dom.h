// The page's side of the web port: the functions of web_port.js, which build and change the
// DOM and queue what the user does there. Every measure is in device pixels; the page shows
// them at the ratio the port last gave it (quorle_web_set_ratio).
#pragma once

#include <cstdint>

// What a queued DOM event is (the first field quorle_web_take_event fills in).
enum WEB_EVENT
{
    WEB_EVENT_NONE,
    WEB_EVENT_CLICK,         // window, control index
    WEB_EVENT_KEY,           // window, shift, ctrl, alt; the key's DOM name in `key`
    WEB_EVENT_CONTEXT_CLICK, // window, x, y
    WEB_EVENT_CLOSE,         // window
    WEB_EVENT_FOCUS,         // window, control index
    WEB_EVENT_VIEWPORT,      // -, CSS width, CSS height, devicePixelRatio
    WEB_EVENT_MENU_ENDED,    // -, the chosen item's id or 0
};

// The fields of an event: its WEB_EVENT, the window, then up to four values.
inline constexpr int WEB_EVENT_FIELDS = 6;

extern "C"
{
    // The page's devicePixelRatio and viewport (CSS pixels) now.
    double quorle_web_device_pixel_ratio();
    int quorle_web_viewport_width();
    int quorle_web_viewport_height();
    // The ratio the page places everything at: the one the windows are laid out for.
    void quorle_web_set_ratio(double ratio);

    // A window element, not yet shown; `owner` 0 for a top-level window of its own. The first
    // window's caption is the page's title.
    int quorle_web_open_window(const char* caption, const char* language, int owner, int resizable);
    void quorle_web_close_window(int window);
    void quorle_web_show_window(int window);
    void quorle_web_set_client_size(int window, int width, int height);
    void quorle_web_set_font(int window, const char* family, int pixel_size);
    void quorle_web_set_enabled(int window, int enabled);
    // Controls in the order added: their index is what events name.
    void quorle_web_add_control(int window, int kind, int id, const char* text, int no_prefix);
    void quorle_web_place_control(int window, int index, int left, int top, int right, int bottom);
    // An icon's pixels, red, green, blue and alpha, at its control's device size.
    void quorle_web_set_icon(int window, int index, const std::uint8_t* rgba, int width,
                             int height);
    void quorle_web_set_buttons(int window, int focus_index, int default_index);
    // `rgba` is the changed part (left, top, width, height) of a surface of the given size.
    void quorle_web_present(int window, int surface_width, int surface_height,
                            const std::uint8_t* rgba, int left, int top, int width, int height);
    // An empty rectangle takes the picture's element away.
    void quorle_web_describe_picture(int window, int left, int top, int right, int bottom,
                                     const char* description);

    // The window menu, item by item, then opened at client (x, y) of `window`; it ends with a
    // WEB_EVENT_MENU_ENDED.
    void quorle_web_menu_clear();
    void quorle_web_menu_add(int separator, int id, const char* text, int enabled, int is_default,
                             const char* shortcut);
    void quorle_web_menu_open(int window, int x, int y);

    // Takes the oldest queued event into `fields` (and a key's name into `key`, `key_size`
    // bytes with its end); returns its WEB_EVENT, WEB_EVENT_NONE when the queue is empty.
    int quorle_web_take_event(double* fields, char* key, int key_size);
    // Returns to the browser until an event is queued (with Asyncify: the program's stack is
    // kept meanwhile), after telling the page that the program is idle.
    void quorle_web_wait();
    // The program's windows are gone: the page's keys and resizes are the browser's again.
    void quorle_web_stop();
}
