// Drawing and mouse handling of the dialog controls.
#include "ui/fltk/fltk_controls.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace
{
// The classic three-dimensional greys around the dialog face.
const Fl_Color FACE = ToFlColor(FLTK_SYSTEM_COLORS.face);
// HIGHLIGHT and DARK_SHADOW form the outer edge of a raised button, LIGHT and SHADOW the inner
// one; SHADOW also outlines a pressed button.
const Fl_Color HIGHLIGHT = fl_rgb_color(255, 255, 255);
const Fl_Color LIGHT = fl_rgb_color(227, 227, 227);
const Fl_Color SHADOW = fl_rgb_color(160, 160, 160);
const Fl_Color DARK_SHADOW = fl_rgb_color(105, 105, 105);

// Right and bottom inclusive.
void DrawEdge(int left, int top, int right, int bottom, Fl_Color top_left, Fl_Color bottom_right)
{
    // These two lines stop one pixel short, so the top right and bottom left corners take the
    // bottom_right colour.
    fl_color(top_left);
    fl_xyline(left, top, right - 1);
    fl_yxline(left, top, bottom - 1);
    fl_color(bottom_right);
    fl_xyline(left, bottom, right);
    fl_yxline(right, top, bottom);
}

// Every other pixel, as the system's focus rectangle is drawn.
void DrawFocusRect(int left, int top, int right, int bottom)
{
    fl_color(FL_BLACK);
    // Opposite sides share their coordinates and so their pattern. From 3 to 8 the dots fall on 3,
    // 5 and 7, and the far end stays blank.
    for (int x = left; x <= right; x += 2)
    {
        fl_point(x, top);
        fl_point(x, bottom);
    }
    for (int y = top; y <= bottom; y += 2)
    {
        fl_point(left, y);
        fl_point(right, y);
    }
}

void SetUpLabel(Fl_Widget* widget, const PORT_CONTROL& control, Fl_Font font, int pixel_size)
{
    // The label is copied, so the widget does not depend on the control's string afterwards.
    widget->copy_label(control.text.c_str());
    widget->labelfont(font);
    widget->labelsize(pixel_size);
    widget->labelcolor(ToFlColor(FLTK_SYSTEM_COLORS.text));
    // Keeps FLTK from giving the widget its own keyboard focus; the focus a button shows is the
    // one passed to SetStates.
    widget->clear_visible_focus();
}
} // namespace

CFltkButton::CFltkButton(const PORT_CONTROL& control, Fl_Font font, int pixel_size,
                         std::function<void(int)> on_click)
    : Fl_Widget(control.rect.left, control.rect.top, control.rect.Width(), control.rect.Height()),
      m_id(control.id), m_on_click(std::move(on_click))
{
    SetUpLabel(this, control, font, pixel_size);
}

void CFltkButton::SetStates(bool focused, bool is_default)
{
    // Unchanged states cost no redraw, so this may be called freely.
    if (focused == m_focused && is_default == m_default)
        return;
    m_focused = focused;
    m_default = is_default;
    redraw();
}

void CFltkButton::draw()
{
    int left = x();
    int top = y();
    // Edges are inclusive from here on: x = 10 and a width of 75 give right = 84.
    int right = x() + w() - 1;
    int bottom = y() + h() - 1;
    if (right < left || bottom < top)
        return;
    if (m_default || m_pressed)
    {
        fl_color(ToFlColor(FLTK_SYSTEM_COLORS.frame));
        fl_rect(left, top, right - left + 1, bottom - top + 1);
        // The frame takes the outermost pixel, and all that follows is drawn one pixel further in:
        // 10 to 84 becomes 11 to 83.
        ++left, ++top, --right, --bottom;
    }
    if (m_pressed)
    {
        fl_color(SHADOW);
        fl_rect(left, top, right - left + 1, bottom - top + 1);
        fl_color(FACE);
        fl_rectf(left + 1, top + 1, right - left - 1, bottom - top - 1);
    }
    else
    {
        DrawEdge(left, top, right, bottom, HIGHLIGHT, DARK_SHADOW);
        DrawEdge(left + 1, top + 1, right - 1, bottom - 1, LIGHT, SHADOW);
        fl_color(FACE);
        // Fills what the two edges leave, left + 2 to right - 2: for 10 to 84 that is 12 to 82, or
        // 71 pixels, hence the 3.
        fl_rectf(left + 2, top + 2, right - left - 3, bottom - top - 3);
    }

    // A pressed button's text moves one pixel down and right, as if pushed in.
    const int shift = m_pressed ? 1 : 0;
    // Keeps a long label, or one shifted by the press, off the edges.
    fl_push_clip(left + 2, top + 2, right - left - 3, bottom - top - 3);
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    // Makes fl_draw underline the character after an '&' instead of drawing the '&'. It is a
    // global of FLTK, so it is set back to 0 for the widgets drawn next.
    fl_draw_shortcut = 1;
    fl_draw(label(), left + 2 + shift, top + 2 + shift, right - left - 3, bottom - top - 3,
            FL_ALIGN_CENTER, nullptr, 0);
    fl_draw_shortcut = 0;
    fl_pop_clip();

    if (m_focused)
        DrawFocusRect(left + 3, top + 3, right - 3, bottom - 3);
}

int CFltkButton::handle(int event)
{
    switch (event)
    {
    case FL_PUSH:
        if (Fl::event_button() != FL_LEFT_MOUSE)
            return 0;
        m_tracking = true;
        m_pressed = true;
        redraw();
        // Accepting the push makes FLTK send the drags and the release here, even when the pointer
        // has left the button.
        return 1;
    case FL_DRAG:
        // m_tracking lasts until the left button is released, while m_pressed follows the pointer
        // in and out. The button is redrawn only when the pointer crosses its border.
        if (m_tracking && m_pressed != (Fl::event_inside(this) != 0))
        {
            m_pressed = !m_pressed;
            redraw();
        }
        return 1;
    case FL_RELEASE:
        // The release of another mouse button does not end the tracking.
        if (!m_tracking || Fl::event_button() != FL_LEFT_MOUSE)
            return 1;
        // Both flags are cleared before m_on_click runs, since no member may be touched once it
        // returns. A pointer dragged off the button has already cleared m_pressed, so releasing it
        // there clicks nothing.
        m_tracking = false;
        if (m_pressed)
        {
            m_pressed = false;
            redraw();
            // Where it was released decides, too: the last motion may come after the release.
            // Last: the click may end the dialog and destroy this button's window.
            if (Fl::event_inside(this))
                m_on_click(m_id);
        }
        return 1;
    default:
        return 0;
    }
}

CFltkText::CFltkText(const PORT_CONTROL& control, Fl_Font font, int pixel_size)
    : Fl_Widget(control.rect.left, control.rect.top, control.rect.Width(), control.rect.Height()),
      m_no_prefix(control.no_prefix)
{
    SetUpLabel(this, control, font, pixel_size);
}

void CFltkText::draw()
{
    // Wrapped text can need more lines than the control has room for; the clip cuts off the rest.
    fl_push_clip(x(), y(), w(), h());
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    // With m_no_prefix an '&' is drawn as an ordinary character.
    fl_draw_shortcut = m_no_prefix ? 0 : 1;
    // The final 0 turns off FLTK's symbols, so an '@' in the text is drawn as it stands.
    fl_draw(label(), x(), y(), w(), h(), FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP,
            nullptr, 0);
    fl_draw_shortcut = 0;
    fl_pop_clip();
}

std::vector<unsigned char> IconToRgba(const ICON_IMAGE& icon)
{
    std::vector<unsigned char> rgba;
    rgba.reserve(icon.pixels.size() * 4);
    for (std::uint32_t pixel : icon.pixels)
    {
        // Lowest byte first, red to alpha: 0xFF332211 becomes 11 22 33 FF. Shifting gives this
        // order whatever the machine's byte order.
        rgba.push_back(static_cast<unsigned char>(pixel));
        rgba.push_back(static_cast<unsigned char>(pixel >> 8));
        rgba.push_back(static_cast<unsigned char>(pixel >> 16));
        rgba.push_back(static_cast<unsigned char>(pixel >> 24));
    }
    return rgba;
}

CFltkIcon::CFltkIcon(const PORT_CONTROL& control)
    : Fl_Widget(control.rect.left, control.rect.top, control.rect.Width(), control.rect.Height())
{
    clear_visible_focus();
    // Fl_RGB_Image reads width × height × 4 bytes unchecked, so the pixel count must match
    // exactly. A control that fails this keeps a null m_image, and draw() shows nothing.
    if (control.icon == nullptr || control.icon->width <= 0 || control.icon->height <= 0 ||
        control.icon->pixels.size() !=
            static_cast<std::size_t>(control.icon->width) * control.icon->height)
        return;
    const std::vector<unsigned char> rgba = IconToRgba(*control.icon);
    // Fl_RGB_Image does not copy; its copy() does, and owns the result.
    Fl_RGB_Image borrowed(rgba.data(), control.icon->width, control.icon->height, 4);
    m_image.reset(static_cast<Fl_RGB_Image*>(borrowed.copy()));
}

void CFltkIcon::draw()
{
    // Drawn from the control's top left corner at the image's own size, not stretched to the
    // control.
    if (m_image)
        m_image->draw(x(), y());
}
