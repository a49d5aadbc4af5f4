// The dialog's child controls as FLTK widgets: they draw and report clicks; the framework
// decides focus, the default button and every key.
#pragma once

#include "ui/port.h"

#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>

#include <functional>
#include <memory>
#include <vector>

// The colours the port draws in and reports: the classic dialog face (under the controls, and
// wherever the window shows nothing presented yet), black text and outlines, and FLTK's own
// colour for a chosen menu item.
constexpr PORT_SYSTEM_COLORS FLTK_SYSTEM_COLORS = {
    MakeScreenColor(240, 240, 240), MakeScreenColor(0, 0, 0), MakeScreenColor(0, 0, 128),
    MakeScreenColor(0, 0, 0)};

inline Fl_Color ToFlColor(SCREEN_COLOR color)
{
    return fl_rgb_color(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
}

// A push button in the classic dialog look: raised edge, a black frame when it is the
// default, a dotted rectangle when it has the focus, sunken while pressed.
class CFltkButton : public Fl_Widget
{
public:
    CFltkButton(const PORT_CONTROL& control, Fl_Font font, int pixel_size,
                std::function<void(int)> on_click);

    int Id() const { return m_id; }
    void SetStates(bool focused, bool is_default);

    void draw() override;
    int handle(int event) override;

private:
    int m_id;
    bool m_focused = false;
    bool m_default = false;
    bool m_pressed = false; // the left button went down here and the pointer is over it
    bool m_tracking = false;
    std::function<void(int)> m_on_click;
};

// A static text: left-aligned from the top, wrapped at the rectangle, drawn over the
// window's own background.
class CFltkText : public Fl_Widget
{
public:
    CFltkText(const PORT_CONTROL& control, Fl_Font font, int pixel_size);
    void draw() override;
    int handle(int) override { return 0; }

private:
    bool m_no_prefix;
};

// An icon at its own size from the rectangle's top-left; transparent where alpha is 0.
class CFltkIcon : public Fl_Widget
{
public:
    explicit CFltkIcon(const PORT_CONTROL& control);
    void draw() override;
    int handle(int) override { return 0; }

private:
    std::unique_ptr<Fl_RGB_Image> m_image;
};

// The icon's pixels (0xAABBGGRR) as the RGBA bytes FLTK images take.
std::vector<unsigned char> IconToRgba(const ICON_IMAGE& icon);
