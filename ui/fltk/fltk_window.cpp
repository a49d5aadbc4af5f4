// Top-level FLTK windows for the framework: drawing the client surface, reporting events,
// and the window manager's part (minimise, maximise, move, size, modality).
#include "ui/fltk/fltk_window.h"

#include "ui/fltk/fltk_controls.h"
#include "ui/fltk/fltk_keys.h"
#include "ui/fltk/fltk_popup_menu.h"
#include "ui/fltk/window_manager.h"
#include "ui/messages.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <memory>

class CFltkTopWindow : public Fl_Double_Window
{
public:
    CFltkTopWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events, Fl_Font font,
                   int pixel_size);

    // No event reaches the framework after this: it is about to drop its window.
    void Detach() { m_events = nullptr; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetSurface(const CSurface* surface) { m_surface = surface; }
    void SetButtonStates(int focus_id, int default_id);
    // The controls are the first children, in the order they were made.
    void LayOut(int pixel_size, const std::vector<RECTANGLE>& control_rects);
    Fl_Menu_Button* MenuAnchor() const { return m_menu_anchor; }

    int handle(int event) override;
    void draw() override;
    void resize(int x, int y, int width, int height) override;

private:
    static void OnCallback(Fl_Widget* widget, void*);
    bool OverButton(int x, int y) const;
    void BlitSurface(const RECTANGLE& area);
    void UpdateMinimised();

    IPortWindowEvents* m_events;
    const CSurface* m_surface = nullptr;
    bool m_enabled = true;
    bool m_minimised = false;
    std::vector<CFltkButton*> m_buttons;
    Fl_Menu_Button* m_menu_anchor;
};

namespace
{
const Fl_Color FACE = ToFlColor(FLTK_SYSTEM_COLORS.face);
const char XCLASS[] = "quorle";
} // namespace

CFltkTopWindow::CFltkTopWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events,
                               Fl_Font font, int pixel_size)
    : Fl_Double_Window(desc.client_width, desc.client_height), m_events(events)
{
    copy_label(desc.caption.c_str());
    xclass(XCLASS);
    color(FACE);
    box(FL_NO_BOX);
    callback(OnCallback);
    // No resizable child: FLTK would stretch the controls, which keep their pixels.
    if (desc.resizable)
        size_range(1, 1);
    else
        size_range(desc.client_width, desc.client_height, desc.client_width, desc.client_height);
    if (desc.owner != nullptr)
        set_modal();

    for (const PORT_CONTROL& control : desc.controls)
    {
        switch (control.kind)
        {
        case CONTROL_PUSH_BUTTON:
        {
            auto* button = new CFltkButton(control, font, pixel_size,
                                           [this](int id)
                                           {
                                               if (m_enabled && m_events != nullptr)
                                                   m_events->OnPortButtonClick(id);
                                           });
            m_buttons.push_back(button);
            break;
        }
        case CONTROL_TEXT:
            new CFltkText(control, font, pixel_size); // the window owns its children
            break;
        case CONTROL_ICON:
            new CFltkIcon(control);
            break;
        }
    }
    // Never shown: it only places popup menus and gives them the dialog font.
    m_menu_anchor = new Fl_Menu_Button(0, 0, 1, 1);
    m_menu_anchor->textfont(font);
    m_menu_anchor->textsize(pixel_size);
    m_menu_anchor->color(FACE);
    m_menu_anchor->clear_visible_focus();
    m_menu_anchor->hide();
    end();
}

void CFltkTopWindow::SetButtonStates(int focus_id, int default_id)
{
    for (CFltkButton* button : m_buttons)
        button->SetStates(button->Id() == focus_id, button->Id() == default_id);
}

void CFltkTopWindow::OnCallback(Fl_Widget* widget, void*)
{
    auto* self = static_cast<CFltkTopWindow*>(widget);
    // Only the close box: FLTK calls this for Escape too, which is the framework's key.
    if (Fl::event() == FL_CLOSE && self->m_enabled && self->m_events != nullptr)
        self->m_events->OnPortClose();
}

// Texts and icons take no clicks, as in a Windows dialog: over them a click is the client
// area's.
bool CFltkTopWindow::OverButton(int x, int y) const
{
    return std::any_of(m_buttons.begin(), m_buttons.end(),
                       [x, y](const Fl_Widget* button)
                       {
                           return x >= button->x() && x < button->x() + button->w() &&
                                  y >= button->y() && y < button->y() + button->h();
                       });
}

int CFltkTopWindow::handle(int event)
{
    switch (event)
    {
    case FL_KEYBOARD:
    case FL_SHORTCUT:
    {
        // Taken whatever happens: FLTK's own Escape, Tab navigation and shortcuts must not run.
        PORT_KEY_EVENT key;
        if (m_enabled && m_events != nullptr && TranslateCurrentKey(&key))
            m_events->OnPortKey(key);
        return 1;
    }
    case FL_KEYUP:
        return 1;
    case FL_PUSH:
    case FL_DRAG:
    case FL_RELEASE:
    case FL_MOUSEWHEEL:
        if (!m_enabled)
            return 1;
        if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE &&
            !OverButton(Fl::event_x(), Fl::event_y()))
        {
            if (m_events != nullptr)
                m_events->OnPortContextClick(Fl::event_x(), Fl::event_y());
            return 1;
        }
        break;
    case FL_SHOW:
    case FL_HIDE:
    {
        const int result = Fl_Double_Window::handle(event);
        UpdateMinimised();
        return result;
    }
    default:
        break;
    }
    return Fl_Double_Window::handle(event);
}

void CFltkTopWindow::UpdateMinimised()
{
    // Iconified: FLTK saw the window unmapped while it still exists.
    const bool minimised = shown() && !visible();
    if (minimised == m_minimised)
        return;
    m_minimised = minimised;
    if (m_events != nullptr)
        m_events->OnPortMinimised(minimised);
}

void CFltkTopWindow::resize(int x, int y, int width, int height)
{
    const bool size_changed = width != w() || height != h();
    Fl_Double_Window::resize(x, y, width, height);
    if (size_changed && m_events != nullptr)
        m_events->OnPortResize(width, height);
}

void CFltkTopWindow::draw()
{
    // The clip is the damaged region: what was presented, exposed, or a control's rectangle.
    int x = 0, y = 0, width = 0, height = 0;
    fl_clip_box(0, 0, w(), h(), x, y, width, height);
    BlitSurface({x, y, x + width, y + height});
    for (int i = 0; i < children(); ++i)
        draw_child(*child(i));
}

void CFltkTopWindow::LayOut(int pixel_size, const std::vector<RECTANGLE>& control_rects)
{
    const int count = std::min(static_cast<int>(control_rects.size()), children() - 1);
    for (int i = 0; i < count; ++i)
    {
        const RECTANGLE& r = control_rects[static_cast<std::size_t>(i)];
        child(i)->resize(r.left, r.top, r.Width(), r.Height());
        child(i)->labelsize(pixel_size);
    }
    m_menu_anchor->textsize(pixel_size);
    redraw();
}

void CFltkTopWindow::BlitSurface(const RECTANGLE& area)
{
    const RECTANGLE surface_area = m_surface != nullptr ? m_surface->Bounds() : RECTANGLE{};
    const RECTANGLE shown_area = Intersect(area, surface_area);
    if (!shown_area.IsEmpty())
    {
        // Each pixel's bytes are red, green, blue, 0: a 4-byte stride and FLTK reads RGB.
        const int stride = m_surface->Width();
        const auto* bytes = reinterpret_cast<const uchar*>(
            m_surface->Pixels() + static_cast<std::size_t>(shown_area.top) * stride +
            shown_area.left);
        fl_draw_image(bytes, shown_area.left, shown_area.top, shown_area.Width(),
                      shown_area.Height(), 4, stride * 4);
    }
    // Whatever the surface does not cover (all of it before the first present) is face.
    fl_color(FACE);
    const int right = std::max(area.left, surface_area.right);
    if (right < area.right)
        fl_rectf(right, area.top, area.right - right, area.Height());
    const int bottom = std::max(area.top, surface_area.bottom);
    const int bottom_right = std::min(area.right, right);
    if (bottom < area.bottom && area.left < bottom_right)
        fl_rectf(area.left, bottom, bottom_right - area.left, area.bottom - bottom);
}

CFltkWindow::CFltkWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events, Fl_Font font,
                         int pixel_size)
    : m_window(new CFltkTopWindow(desc, events, font, pixel_size)),
      m_owner(static_cast<CFltkWindow*>(desc.owner))
{
    if (m_owner != nullptr)
        m_owner->m_owned.push_back(this);
}

CFltkWindow::~CFltkWindow()
{
    m_window->Detach();
    m_window->hide();
    Fl::delete_widget(m_window);
    for (CFltkWindow* owned : m_owned)
        owned->m_owner = nullptr;
    if (m_owner != nullptr)
        std::erase(m_owner->m_owned, this);
    // A window manager hands the focus back to the owner; on a bare server nobody would.
    if (m_owner != nullptr && m_owner->m_window->shown() && !WindowManagerRunning())
        XSetInputFocus(fl_display, fl_xid(m_owner->m_window), RevertToParent, CurrentTime);
}

Fl_Window* CFltkWindow::Widget() const
{
    return m_window;
}

void CFltkWindow::Show()
{
    if (m_owner != nullptr && m_owner->m_window->shown())
    {
        // Where the server has the owner: FLTK's x() and y() are only what it asked for.
        Window child = None;
        int owner_x = 0, owner_y = 0;
        XTranslateCoordinates(fl_display, fl_xid(m_owner->m_window),
                              RootWindow(fl_display, fl_screen), 0, 0, &owner_x, &owner_y, &child);
        const int owner_w = m_owner->m_window->w();
        const int owner_h = m_owner->m_window->h();
        int area_x = 0, area_y = 0, area_w = 0, area_h = 0;
        Fl::screen_work_area(area_x, area_y, area_w, area_h, owner_x + owner_w / 2,
                             owner_y + owner_h / 2);
        const int x = owner_x + (owner_w - m_window->w()) / 2;
        const int y = owner_y + (owner_h - m_window->h()) / 2;
        m_window->position(
            std::clamp(x, area_x, std::max(area_x, area_x + area_w - m_window->w())),
            std::clamp(y, area_y, std::max(area_y, area_y + area_h - m_window->h())));
        // FLTK makes a modal window transient for the first window in its list.
        Fl::first_window(m_owner->m_window);
    }
    m_window->show();
}

// FLTK scales nothing itself and the framework is not asked to: fonts follow Xft.dpi alone.
int CFltkWindow::Dpi() const
{
    return 96;
}

void CFltkWindow::LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects)
{
    m_window->LayOut(font.pixel_size, control_rects);
}

void CFltkWindow::SetIcons(const ICON_IMAGE* large, const ICON_IMAGE* small)
{
    std::vector<std::vector<unsigned char>> pixels;
    std::vector<std::unique_ptr<Fl_RGB_Image>> images;
    for (const ICON_IMAGE* icon : {large, small})
    {
        if (icon == nullptr || icon->width <= 0 || icon->height <= 0 ||
            icon->pixels.size() != static_cast<std::size_t>(icon->width) * icon->height)
            continue;
        pixels.push_back(IconToRgba(*icon));
        images.push_back(
            std::make_unique<Fl_RGB_Image>(pixels.back().data(), icon->width, icon->height, 4));
    }
    std::vector<const Fl_RGB_Image*> list;
    for (const auto& image : images)
        list.push_back(image.get());
    // FLTK copies the images.
    m_window->icons(list.data(), static_cast<int>(list.size()));
}

void CFltkWindow::Present(const CSurface& surface, const RECTANGLE& changed)
{
    m_window->SetSurface(&surface);
    const RECTANGLE area = Intersect(changed, surface.Bounds());
    if (!area.IsEmpty())
        m_window->damage(FL_DAMAGE_USER1, area.left, area.top, area.Width(), area.Height());
}

void CFltkWindow::SetButtonStates(int focus_id, int default_id)
{
    m_window->SetButtonStates(focus_id, default_id);
}

// FLTK has no native window menu: the items wait here for TrackSystemMenu.
void CFltkWindow::SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items)
{
    m_system_menu = items;
}

void CFltkWindow::SetEnabled(bool enabled)
{
    m_window->SetEnabled(enabled);
}

void CFltkWindow::Minimise()
{
    m_window->iconize();
}

void CFltkWindow::Maximise()
{
    if (!m_window->shown())
        return;
    if (WindowManagerSupports("_NET_WM_STATE_MAXIMIZED_HORZ"))
    {
        RequestMaximised(fl_xid(m_window), true);
        return;
    }
    if (!m_fallback_maximised)
        m_normal = {m_window->x(), m_window->y(), m_window->x() + m_window->w(),
                    m_window->y() + m_window->h()};
    int x = 0, y = 0, width = 0, height = 0;
    Fl::screen_work_area(x, y, width, height, m_window->x() + m_window->w() / 2,
                         m_window->y() + m_window->h() / 2);
    m_fallback_maximised = true;
    m_window->resize(x, y, width, height);
}

void CFltkWindow::Restore()
{
    if (!m_window->shown())
        return;
    if (!m_window->visible())
    {
        // Iconified: mapping it again restores it.
        m_window->show();
        return;
    }
    if (ShownMaximised(fl_xid(m_window)))
        RequestMaximised(fl_xid(m_window), false);
    if (m_fallback_maximised)
    {
        m_fallback_maximised = false;
        m_window->resize(m_normal.left, m_normal.top, m_normal.Width(), m_normal.Height());
    }
}

// Asked each time: the manager maximises through its own buttons and keys as well.
bool CFltkWindow::IsMaximised() const
{
    return m_window->shown() && (m_fallback_maximised || ShownMaximised(fl_xid(m_window)));
}

// The window manager draws the frame here, so only the window menu's Move and Size arrive,
// and they go to the manager where it takes them.
void CFltkWindow::SystemCommand(unsigned command, std::intptr_t)
{
    if (!m_window->shown() || !WindowManagerSupports("_NET_WM_MOVERESIZE"))
        return;
    if ((command & 0xFFF0) == SC_MOVE)
        RequestKeyboardMove(fl_xid(m_window));
    else if ((command & 0xFFF0) == SC_SIZE)
        RequestKeyboardSize(fl_xid(m_window));
}

int CFltkWindow::TrackPopupMenu(const std::vector<PORT_MENU_ITEM>& items, int x, int y)
{
    if (!m_window->shown())
        return 0;
    return RunPopupMenu(m_window->MenuAnchor(), items, x, y);
}

int CFltkWindow::TrackSystemMenu(int x, int y)
{
    return TrackPopupMenu(m_system_menu, x, y);
}
