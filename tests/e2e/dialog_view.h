// What quorle's dialog shows and where, at the display's scale, however its pixels are read.
#pragma once

#include "expected_image.h"

#include <chrono>
#include <functional>
#include <optional>

inline constexpr char MAIN_TITLE[] = "quorle";
inline constexpr char ABOUT_TITLE[] = "quorleのﾊﾞｰｼﾞｮﾝ情報";

// Client size at start and the buttons, in client pixels.
inline constexpr int START_CLIENT_WIDTH = 571;
inline constexpr int START_CLIENT_HEIGHT = 444;
inline constexpr PIXEL_RECT OK_BUTTON{12, 11, 88, 23};
inline constexpr PIXEL_RECT CANCEL_BUTTON{12, 46, 88, 23};
inline constexpr PIXEL_RECT RENDER_BUTTON{12, 80, 89, 46};
// The About template's 235 x 55 dialog units at base units 7 x 13.
inline constexpr int ABOUT_CLIENT_WIDTH = 411;
inline constexpr int ABOUT_CLIENT_HEIGHT = 89;

// Generous: the first start of a process may build font caches, a sanitizer build renders
// several times slower, and a wait ends as soon as its condition holds.
inline constexpr std::chrono::milliseconds WINDOW_TIMEOUT{15000};
inline constexpr std::chrono::milliseconds IMAGE_TIMEOUT{10000};
inline constexpr std::chrono::milliseconds EXIT_TIMEOUT{5000};

// The dialog's face as a client picture shows it, whatever colour the system has for it: its
// top-left pixel, which no control and no picture ever covers; black for an empty client.
RGB_PIXEL DialogFace(const CRgbImage& client);

// How the program shows its client pixels on a scaled display. Text scales by `text`
// (Xft.dpi / 96): an edge at client pixel x lies at round(x × text) in GTK's coordinates, and
// a picture of side n has the side round(n × text). GDK then multiplies those by its integer
// `device` scale (GDK_SCALE, or a Wayland output's scale) and rounds a device size up to whole
// GTK pixels.
struct DISPLAY_SCALE
{
    double text = 1.0;
    int device = 1;

    int Device(int client) const;
    PIXEL_RECT Device(const PIXEL_RECT& client) const;
    // The client size that a device size shows: the largest whose edge still fits.
    int Client(int device_size) const;
};

enum DIALOG_LAYOUT
{
    LAYOUT_STANDARD, // the dialog font is IPA P Gothic: the buttons are where the constants say
    LAYOUT_ANY,      // another font: the buttons' column is not checked
};

// Differences of a client picture (in device pixels) from `content` drawn at the picture's
// size, with the dialog's face everywhere outside the image and the buttons: `face` when
// given, or else the client's own top-left pixel.
IMAGE_DIFF CheckDialogView(const CRgbImage& client, FRAME_CONTENT content,
                           DIALOG_LAYOUT layout = LAYOUT_STANDARD, const DISPLAY_SCALE& scale = {},
                           std::optional<RGB_PIXEL> face = {});

// Reads the client area with `capture` until it shows `content`; returns that picture.
// Throws, with the last difference seen, when it does not within `timeout`.
CRgbImage WaitForDialogView(const std::function<CRgbImage()>& capture, FRAME_CONTENT content,
                            DIALOG_LAYOUT layout = LAYOUT_STANDARD, const DISPLAY_SCALE& scale = {},
                            std::chrono::milliseconds timeout = IMAGE_TIMEOUT,
                            std::optional<RGB_PIXEL> face = {});
