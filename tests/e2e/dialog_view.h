// What quorle's dialog shows and where, at the display's scale, however its pixels are read.
#pragma once

#include "expected_image.h"

#include <chrono>
#include <functional>
#include <optional>

inline constexpr char MAIN_TITLE[] = "quorle";
inline constexpr char ABOUT_TITLE[] = "quorleのﾊﾞｰｼﾞｮﾝ情報";

// Generous: the first start of a process may build font caches, a sanitizer build renders
// several times slower, and a wait ends as soon as its condition holds.
inline constexpr std::chrono::milliseconds WINDOW_TIMEOUT{15000};
inline constexpr std::chrono::milliseconds IMAGE_TIMEOUT{10000};
inline constexpr std::chrono::milliseconds EXIT_TIMEOUT{5000};

// The dialog's face as a client picture shows it, whatever colour the system has for it: its
// top-left pixel, which no control and no picture ever covers; black for an empty client.
RGB_PIXEL DialogFace(const CRgbImage& client);

// How the program lays its dialog out on a display of `dpi` device pixels an inch: in device
// pixels, its dialog units from the base units of the dialog font measured there (IPA P Gothic
// at 9 points: 7 x 13 at 96 DPI, 9 x 16 at 120, 11 x 20 at 144, 14 x 26 at 192), and the
// picture's origin and margins of 120 and 10 pixels at 96 DPI scaled by dpi / 96. GDK's
// integer `device` scale makes a window's side a whole number of GTK pixels, `device` device
// pixels each.
// A rectangle of a dialog template, in dialog units: a type of its own, so that no pixel
// rectangle is taken for one.
struct DIALOG_UNITS_RECT
{
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DISPLAY_SCALE
{
    int dpi = 96;
    int device = 1;
    int base_x = 7;
    int base_y = 13;

    // number x numerator / denominator rounded half away from zero, as the dialog manager
    // rounds, for the non-negative measures here.
    static constexpr int MulDiv(int number, int numerator, int denominator)
    {
        return static_cast<int>((2LL * number * numerator + denominator) / (2LL * denominator));
    }
    // A rectangle of the template, in dialog units, in device pixels.
    constexpr PIXEL_RECT Place(const DIALOG_UNITS_RECT& dialog_units) const
    {
        return {MulDiv(dialog_units.x, base_x, 4), MulDiv(dialog_units.y, base_y, 8),
                MulDiv(dialog_units.cx, base_x, 4), MulDiv(dialog_units.cy, base_y, 8)};
    }
    // The client size that a window's device size holds: whole GTK pixels.
    constexpr int Client(int device_size) const
    {
        return (device_size + device - 1) / device * device;
    }
    // A client of the template's size in dialog units, as the window shows it.
    constexpr int ClientWidth(int dialog_units) const
    {
        return Client(MulDiv(dialog_units, base_x, 4));
    }
    constexpr int ClientHeight(int dialog_units) const
    {
        return Client(MulDiv(dialog_units, base_y, 8));
    }
    // A measure of `pixels` at 96 DPI at this resolution.
    constexpr int Scaled(int pixels) const { return MulDiv(pixels, dpi, 96); }
    // The picture's side in a client of this device size.
    int ImageSide(int client_width, int client_height) const;
};

// The scales the tests run at: the templates' own, 1.25, 1.5 and 2 times it, and 2 times it
// with GDK's scale of 2.
inline constexpr DISPLAY_SCALE SCALE_1X{96, 1, 7, 13};
inline constexpr DISPLAY_SCALE SCALE_1_25X{120, 1, 9, 16};
inline constexpr DISPLAY_SCALE SCALE_1_5X{144, 1, 11, 20};
inline constexpr DISPLAY_SCALE SCALE_2X{192, 1, 14, 26};
inline constexpr DISPLAY_SCALE SCALE_2X_GDK{192, 2, 14, 26};

// The render dialog's template (326 x 273) and its buttons, and the About box (235 x 55),
// in dialog units.
inline constexpr int MAIN_DIALOG_CX = 326;
inline constexpr int MAIN_DIALOG_CY = 273;
inline constexpr DIALOG_UNITS_RECT OK_BUTTON_DLU{7, 7, 50, 14};
inline constexpr DIALOG_UNITS_RECT CANCEL_BUTTON_DLU{7, 28, 50, 14};
inline constexpr DIALOG_UNITS_RECT RENDER_BUTTON_DLU{7, 49, 51, 28};
inline constexpr int ABOUT_DIALOG_CX = 235;
inline constexpr int ABOUT_DIALOG_CY = 55;

// The same at 96 DPI, in client pixels: 571 x 444, OK at (12, 11, 88, 23) and so on.
inline constexpr int START_CLIENT_WIDTH = SCALE_1X.ClientWidth(MAIN_DIALOG_CX);
inline constexpr int START_CLIENT_HEIGHT = SCALE_1X.ClientHeight(MAIN_DIALOG_CY);
inline constexpr PIXEL_RECT OK_BUTTON = SCALE_1X.Place(OK_BUTTON_DLU);
inline constexpr PIXEL_RECT CANCEL_BUTTON = SCALE_1X.Place(CANCEL_BUTTON_DLU);
inline constexpr PIXEL_RECT RENDER_BUTTON = SCALE_1X.Place(RENDER_BUTTON_DLU);
inline constexpr int ABOUT_CLIENT_WIDTH = SCALE_1X.ClientWidth(ABOUT_DIALOG_CX);
inline constexpr int ABOUT_CLIENT_HEIGHT = SCALE_1X.ClientHeight(ABOUT_DIALOG_CY);
static_assert(START_CLIENT_WIDTH == 571 && START_CLIENT_HEIGHT == 444);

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
