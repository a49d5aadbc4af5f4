// Top-level GTK windows for the framework: the client shown one to one in device pixels, the
// controls placed on it, input reported, and the window manager's part (minimise,
// maximise, move, size, modality, hints).
#include "ui/gtk/gtk_window.h"

#include "ui/gtk/gtk_client_area.h"
#include "ui/gtk/gtk_keys.h"
#include "ui/gtk/gtk_picture.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_resolution.h"
#include "ui/gtk/gtk_style.h"
#include "ui/gtk/gtk_theme_icon.h"
#include "ui/gtk/gtk_x11.h"
#include "ui/port/display_dpi.h"
#include "ui/port/nearest_scale.h"
#include "ui/port/system_commands.h"

#include <algorithm>
#include <cstring>

namespace
{
// The key under which a control's widget carries its id from the template, so that a signal
// handler can find the id from the widget alone.
const char ID_KEY[] = "quorle-id";

int IdOf(GtkWidget* widget)
{
    // A widget that was given no id has no data under the key, and reads as 0.
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), ID_KEY));
}

// The font's device pixels in GTK's.
std::string FontClassAt(const std::string& family, const PORT_FONT& font, int scale)
{
    return FontClass(family, static_cast<double>(font.pixel_size) / scale);
}

// The screen, where all monitors show, in GTK's pixels; empty without a monitor.
GdkRectangle ScreenExtent(GdkDisplay* display)
{
    GdkRectangle extent{0, 0, 0, 0};
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    {
        GdkRectangle geometry;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &geometry);
        gdk_rectangle_union(&extent, &geometry, &extent);
    }
    return extent;
}
} // namespace

CGtkWindow::CGtkWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events,
                       const std::string& font_family)
    : m_events(events), m_desc(desc), m_window(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      m_area(NewClientArea()), m_owner(static_cast<CGtkWindow*>(desc.owner)),
      m_font_family(font_family), m_scale(std::max(gtk_widget_get_scale_factor(m_window), 1)),
      m_dpi(DeviceDpi(gtk_widget_get_screen(m_window), m_scale)), m_client_width(desc.client_width),
      m_client_height(desc.client_height), m_chosen_width(desc.client_width),
      m_chosen_height(desc.client_height), m_chosen_dpi(m_dpi), m_colors(ThemeColors())
{
    m_font_class = FontClassAt(font_family, desc.font, m_scale);
    if (m_owner != nullptr)
        m_owner->m_owned.push_back(this);
    GtkWindow* window = GTK_WINDOW(m_window);
    gtk_window_set_title(window, desc.caption.c_str());
    GtkStyleContext* style = gtk_widget_get_style_context(m_window);
    gtk_style_context_add_class(style, DIALOG_CLASS);
    gtk_style_context_add_class(style, m_font_class.c_str());
    if (m_owner != nullptr)
    {
        gtk_window_set_transient_for(window, GTK_WINDOW(m_owner->m_window));
        gtk_window_set_modal(window, TRUE);
        gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
    }
    // Every framework window is a dialog from a template, the main one too. GTK calls every
    // top-level window a frame unless it is a GtkDialog: a screen reader announces it as the
    // dialog it is. The type is what a tiling window manager reads to float a dialog.
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    atk_object_set_role(gtk_widget_get_accessible(m_window), ATK_ROLE_DIALOG);
    // As on Windows: an owned window is off the task bar unless it asks to be on it.
    gtk_window_set_skip_taskbar_hint(window, m_owner != nullptr && !desc.show_in_taskbar);

    gtk_container_add(GTK_CONTAINER(m_window), m_area);
    for (const PORT_CONTROL& control : desc.controls)
    {
        GtkWidget* widget = nullptr;
        switch (control.kind)
        {
        case CONTROL_PUSH_BUTTON:
            widget = gtk_button_new_with_mnemonic(ToGtkMnemonic(control.text).c_str());
            // The framework moves the focus on a click, and only on a whole one.
            gtk_widget_set_focus_on_click(widget, FALSE);
            gtk_widget_set_can_default(widget, TRUE);
            // The framework says which button is the default, focused or not.
            gtk_widget_set_receives_default(widget, FALSE);
            g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), this);
            break;
        case CONTROL_TEXT:
            widget = control.no_prefix
                         ? gtk_label_new(control.text.c_str())
                         : gtk_label_new_with_mnemonic(ToGtkMnemonic(control.text).c_str());
            gtk_label_set_xalign(GTK_LABEL(widget), 0.0f);
            gtk_label_set_yalign(GTK_LABEL(widget), 0.0f);
            gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
            gtk_label_set_line_wrap_mode(GTK_LABEL(widget), PANGO_WRAP_WORD_CHAR);
            break;
        case CONTROL_ICON:
            widget = gtk_image_new();
            if (!control.text.empty())
                atk_object_set_name(gtk_widget_get_accessible(widget), control.text.c_str());
            break;
        }
        g_object_set_data(G_OBJECT(widget), ID_KEY, GINT_TO_POINTER(control.id));
        gtk_fixed_put(GTK_FIXED(m_area), widget, 0, 0);
        m_controls.push_back(
            {control.kind, control.id, control.rect, control.icon, widget, control.text});
    }
    PlaceControls();
    if (desc.resizable)
        gtk_window_set_default_size(window, GtkSize(m_client_width), GtkSize(m_client_height));
    else
        gtk_window_set_resizable(window, FALSE);
    SetClientSize(m_client_width, m_client_height);

    g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(m_window, "key-release-event", G_CALLBACK(OnKey), this);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(m_window, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(OnWindowState), this);
    g_signal_connect_after(m_window, "realize", G_CALLBACK(OnRealize), this);
    g_signal_connect(m_window, "notify::scale-factor", G_CALLBACK(OnScaleChanged), this);
    g_signal_connect(m_window, "style-updated", G_CALLBACK(OnStyleUpdated), this);
    g_signal_connect(m_window, "set-focus", G_CALLBACK(OnSetFocus), this);
    g_signal_connect(m_window, "notify::focus-visible", G_CALLBACK(OnFocusVisible), this);
    g_signal_connect(gtk_widget_get_screen(m_window), "notify::resolution",
                     G_CALLBACK(OnScaleChanged), this);
    g_signal_connect(m_area, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(m_area, "size-allocate", G_CALLBACK(OnAllocate), this);
}

CGtkWindow::~CGtkWindow()
{
    m_events = nullptr;
    g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(m_window), this);
    g_signal_handlers_disconnect_by_data(m_window, this);
    g_signal_handlers_disconnect_by_data(m_area, this);
    for (const CONTROL& control : m_controls)
        g_signal_handlers_disconnect_by_data(control.widget, this);
    const bool focus_owner = m_owner != nullptr && gtk_widget_get_mapped(m_owner->m_window) &&
                             gtk_widget_get_mapped(m_window);
    gtk_widget_destroy(m_window);
    if (m_image != nullptr)
        cairo_surface_destroy(m_image);
    for (CGtkWindow* owned : m_owned)
        owned->m_owner = nullptr;
    if (m_owner != nullptr)
    {
        std::erase(m_owner->m_owned, this);
        // A window manager hands the focus back to the owner; on a bare X server nobody would.
        GdkScreen* screen = gtk_widget_get_screen(m_owner->m_window);
        if (focus_owner && IsX11(gdk_screen_get_display(screen)) &&
            !X11WindowManagerSupports(screen, "_NET_ACTIVE_WINDOW"))
            gdk_window_focus(gtk_widget_get_window(m_owner->m_window), GDK_CURRENT_TIME);
    }
}

// The widget of the first control with this id, or null when there is none.
GtkWidget* CGtkWindow::Control(int id) const
{
    for (const CONTROL& control : m_controls)
        if (control.id == id)
            return control.widget;
    return nullptr;
}

void CGtkWindow::PlaceControls()
{
    for (CONTROL& control : m_controls)
    {
        if (control.kind == CONTROL_ICON)
        {
            SetIconImage(control);
            continue;
        }
        // Where an edge falls inside a GTK pixel the control stops short of it: it covers its
        // rectangle at most, never a neighbour's pixels.
        const int x = GtkSize(control.rect.left);
        const int y = GtkSize(control.rect.top);
        gtk_fixed_move(GTK_FIXED(m_area), control.widget, x, y);
        gtk_widget_set_size_request(control.widget, std::max(ToGtk(control.rect.right) - x, 0),
                                    std::max(ToGtk(control.rect.bottom) - y, 0));
    }
}

// Drawn at the control's device rectangle, in an image of whole GTK pixels around it that is
// transparent elsewhere: the icon theme's copy of a named icon at that size where the theme
// has one (the program's icon, once installed), as GTK draws a dialog's icon; otherwise the
// resource image by nearest neighbour, as the framework draws icons (any alpha above 0 is
// opaque).
void CGtkWindow::SetIconImage(CONTROL& control)
{
    const ICON_IMAGE* icon = control.icon;
    const RECTANGLE& rect = control.rect;
    const int left = ToGtk(rect.left);
    const int top = ToGtk(rect.top);
    const int right = GtkSize(rect.right);
    const int bottom = GtkSize(rect.bottom);
    gtk_fixed_move(GTK_FIXED(m_area), control.widget, left, top);
    gtk_widget_set_size_request(control.widget, std::max(right - left, 0),
                                std::max(bottom - top, 0));
    if (icon == nullptr || icon->width <= 0 || icon->height <= 0 ||
        icon->pixels.size() != static_cast<std::size_t>(icon->width) * icon->height ||
        rect.IsEmpty())
        return;
    cairo_surface_t* image = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, (right - left) * m_scale, (bottom - top) * m_scale);
    GdkPixbuf* themed = rect.Width() == rect.Height()
                            ? ThemeIcon(gtk_widget_get_screen(m_window), control.name, rect.Width())
                            : nullptr;
    if (themed != nullptr)
    {
        cairo_t* cr = cairo_create(image);
        gdk_cairo_set_source_pixbuf(cr, themed, rect.left - left * m_scale,
                                    rect.top - top * m_scale);
        cairo_paint(cr);
        cairo_destroy(cr);
        g_object_unref(themed);
        cairo_surface_set_device_scale(image, m_scale, m_scale);
        gtk_image_set_from_surface(GTK_IMAGE(control.widget), image);
        cairo_surface_destroy(image);
        return;
    }
    auto* rows = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int width = rect.Width();
    const int height = rect.Height();
    for (int y = 0; y < height; ++y)
    {
        auto* out = reinterpret_cast<std::uint32_t*>(
                        rows + static_cast<std::size_t>(rect.top - top * m_scale + y) * stride) +
                    (rect.left - left * m_scale);
        const int row = NearestSource(y, icon->height, height);
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t pixel = icon->pixels[static_cast<std::size_t>(row) * icon->width +
                                                     NearestSource(x, icon->width, width)];
            // 0xAABBGGRR to cairo's premultiplied 0xAARRGGBB.
            out[x] = (pixel >> 24) == 0 ? 0
                                        : 0xFF000000u | (pixel & 0xFFu) << 16 | (pixel & 0xFF00u) |
                                              (pixel >> 16 & 0xFFu);
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_surface_set_device_scale(image, m_scale, m_scale);
    gtk_image_set_from_surface(GTK_IMAGE(control.widget), image);
    cairo_surface_destroy(image);
}

void CGtkWindow::SetClientSize(int width, int height)
{
    // As a window's maximum tracking size holds on Windows: however large another client
    // asks for, the client stays within the screen, or within its own size where the
    // dialog is laid out larger.
    const GdkRectangle screen = ScreenExtent(gtk_widget_get_display(m_window));
    m_size_limit = {0, 0, std::max(screen.width, ToGtk(width)),
                    std::max(screen.height, ToGtk(height))};
    X11LimitSize(gtk_widget_get_window(m_window), m_size_limit.width, m_size_limit.height);
    if (m_desc.resizable)
    {
        GdkGeometry geometry{};
        geometry.max_width = m_size_limit.width;
        geometry.max_height = m_size_limit.height;
        gtk_window_set_geometry_hints(GTK_WINDOW(m_window), nullptr, &geometry, GDK_HINT_MAX_SIZE);
    }
    if (m_desc.resizable)
    {
        if (gtk_widget_get_realized(m_window))
            gtk_window_resize(GTK_WINDOW(m_window), GtkSize(width), GtkSize(height));
    }
    else
        gtk_widget_set_size_request(m_area, GtkSize(width), GtkSize(height));
    m_asked_width = GtkSize(width);
    m_asked_height = GtkSize(height);
    m_asking = true;
}

void CGtkWindow::UpdateScale()
{
    const int scale = std::max(gtk_widget_get_scale_factor(m_window), 1);
    const int dpi = DeviceDpi(gtk_widget_get_screen(m_window), scale);
    if (scale == m_scale && dpi == m_dpi)
        return;
    const bool new_scale = scale != m_scale;
    m_scale = scale;
    if (new_scale && m_image != nullptr)
        cairo_surface_set_device_scale(m_image, m_scale, m_scale);
    if (dpi != m_dpi)
    {
        m_dpi = dpi;
        // The framework lays the window out again at it (LayOut), then the resize follows.
        if (m_events != nullptr)
            m_events->OnPortDpiChanged(dpi);
    }
    else
        PlaceControls();
    SetClientSize(ScaleToDpi(m_chosen_width, m_chosen_dpi, m_dpi),
                  ScaleToDpi(m_chosen_height, m_chosen_dpi, m_dpi));
    gtk_widget_queue_draw(m_area);
}

// An image element over the picture, for assistive technology. Made with the first picture: a
// window that shows none has none.
void CGtkWindow::DescribePicture(const RECTANGLE& rect, const std::string& description)
{
    if (m_picture == nullptr)
    {
        m_picture = NewPicture();
        // Shown only while a described picture stands for it.
        gtk_widget_set_no_show_all(m_picture, TRUE);
        gtk_fixed_put(GTK_FIXED(m_area), m_picture, 0, 0);
    }
    m_picture_rect = rect;
    const int left = ToGtk(rect.left);
    const int top = ToGtk(rect.top);
    gtk_fixed_move(GTK_FIXED(m_area), m_picture, left, top);
    gtk_widget_set_size_request(m_picture, ToGtk(rect.right) - left, ToGtk(rect.bottom) - top);
    SetPictureDescription(m_picture, description, m_desc.language,
                          gtk_window_get_focus(GTK_WINDOW(m_window)));
    gtk_widget_show(m_picture);
}

void CGtkWindow::Show()
{
    // GTK focuses the first control of a window it shows without one; the framework decides.
    m_focusing = true;
    gtk_widget_show_all(m_window);
    m_focusing = false;
    // The focus cue stays GTK's: hidden until the keyboard is used in the window.
    FocusQuietly(m_focus);
}

// Moves the focus without reporting it. GTK emits set-focus inside the call, and OnSetFocus
// ignores it while m_focusing is set; otherwise the framework would hear its own change as a
// user's.
void CGtkWindow::FocusQuietly(GtkWidget* focus)
{
    m_focusing = true;
    gtk_window_set_focus(GTK_WINDOW(m_window), focus);
    m_focusing = false;
}

void CGtkWindow::LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects)
{
    for (std::size_t i = 0; i < m_controls.size() && i < control_rects.size(); ++i)
        m_controls[i].rect = control_rects[i];
    const std::string font_class = FontClassAt(m_font_family, font, m_scale);
    if (font_class != m_font_class)
    {
        GtkStyleContext* style = gtk_widget_get_style_context(m_window);
        gtk_style_context_remove_class(style, m_font_class.c_str());
        gtk_style_context_add_class(style, font_class.c_str());
        m_font_class = font_class;
    }
    PlaceControls();
}

// Hands over both sizes and leaves GTK to pick the one that fits. An unusable icon is skipped, and
// without any the list is empty, which clears the window's own icons.
void CGtkWindow::SetIcons(const ICON_IMAGE* large, const ICON_IMAGE* small)
{
    GList* list = nullptr;
    for (const ICON_IMAGE* icon : {large, small})
    {
        if (icon == nullptr || icon->width <= 0 || icon->height <= 0 ||
            icon->pixels.size() != static_cast<std::size_t>(icon->width) * icon->height)
            continue;
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, icon->width, icon->height);
        guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = 0; y < icon->height; ++y)
        {
            guchar* out = rows + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < icon->width; ++x)
            {
                // 0xAABBGGRR: red, green, blue, alpha from the lowest byte up.
                const std::uint32_t pixel =
                    icon->pixels[static_cast<std::size_t>(y) * icon->width + x];
                // For 0x80112233 this writes 0x33, 0x22, 0x11, 0x80, the order a pixbuf wants.
                // Unlike SetIconImage it keeps partial alpha.
                for (int byte = 0; byte < 4; ++byte)
                    out[4 * x + byte] = static_cast<guchar>(pixel >> (8 * byte));
            }
        }
        list = g_list_append(list, pixbuf);
    }
    gtk_window_set_icon_list(GTK_WINDOW(m_window), list);
    // GTK has taken its own references to the pixbufs, so ours go together with the list.
    g_list_free_full(list, g_object_unref);
}

void CGtkWindow::Present(const CSurface& surface, const RECTANGLE& changed)
{
    RECTANGLE area = Intersect(changed, surface.Bounds());
    if (m_image == nullptr || cairo_image_surface_get_width(m_image) != surface.Width() ||
        cairo_image_surface_get_height(m_image) != surface.Height())
    {
        if (m_image != nullptr)
            cairo_surface_destroy(m_image);
        m_image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, surface.Width(), surface.Height());
        cairo_surface_set_device_scale(m_image, m_scale, m_scale);
        // A new image starts empty: it takes the whole surface, not just the change.
        area = surface.Bounds();
        gtk_widget_queue_draw(m_area);
    }
    if (area.IsEmpty() || cairo_surface_status(m_image) != CAIRO_STATUS_SUCCESS)
        return;
    // A surface pixel is cairo's RGB24: rows copy as they are.
    cairo_surface_flush(m_image);
    unsigned char* rows = cairo_image_surface_get_data(m_image);
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(m_image));
    const std::size_t bytes = static_cast<std::size_t>(area.Width()) * sizeof(SURFACE_PIXEL);
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(rows + y * stride + static_cast<std::size_t>(area.left) * sizeof(SURFACE_PIXEL),
                    surface.Row(y) + area.left, bytes);
    cairo_surface_mark_dirty_rectangle(m_image, area.left, area.top, area.Width(), area.Height());
    const int left = ToGtk(area.left);
    const int top = ToGtk(area.top);
    gtk_widget_queue_draw_area(m_area, left, top, GtkSize(area.right) - left,
                               GtkSize(area.bottom) - top);
    // Drawn over, the picture is no longer there unless the framework says so again.
    if (m_picture != nullptr && !Intersect(area, m_picture_rect).IsEmpty())
    {
        m_picture_rect = {};
        gtk_widget_hide(m_picture);
    }
}

// Marks the focused and the default button by id. An id that belongs to no push button leaves that
// role empty, as a text or an icon takes neither.
void CGtkWindow::SetButtonStates(int focus_id, int default_id)
{
    GtkWidget* focus = nullptr;
    GtkWidget* default_button = nullptr;
    for (const CONTROL& control : m_controls)
    {
        if (control.kind != CONTROL_PUSH_BUTTON)
            continue;
        if (control.id == focus_id)
            focus = control.widget;
        if (control.id == default_id)
            default_button = control.widget;
    }
    gtk_window_set_default(GTK_WINDOW(m_window), default_button);
    // Remembered for Show, where GTK may have picked another control in the meantime.
    m_focus = focus;
    FocusQuietly(focus);
}

// GTK has no window menu of its own to show these in: they wait for TrackSystemMenu.
void CGtkWindow::SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items)
{
    m_system_menu = items;
}

// GTK's modal grab keeps input from a modal dialog's owner; whatever else reaches a disabled
// window the framework drops.
void CGtkWindow::SetEnabled(bool) {}

void CGtkWindow::Minimise()
{
    gtk_window_iconify(GTK_WINDOW(m_window));
}

void CGtkWindow::Maximise()
{
    if (!gtk_widget_get_realized(m_window))
        return;
    m_maximise_asked = true;
    GdkScreen* screen = gtk_widget_get_screen(m_window);
    if (!IsX11(gdk_screen_get_display(screen)) ||
        X11WindowManagerSupports(screen, "_NET_WM_STATE_MAXIMIZED_HORZ"))
    {
        gtk_window_maximize(GTK_WINDOW(m_window));
        return;
    }
    // No window manager to ask: the window fills the work area of its monitor itself.
    GtkWindow* window = GTK_WINDOW(m_window);
    if (!m_fallback_maximised)
    {
        gtk_window_get_position(window, &m_normal.x, &m_normal.y);
        gtk_window_get_size(window, &m_normal.width, &m_normal.height);
    }
    GdkRectangle area;
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_screen_get_display(screen),
                                                               gtk_widget_get_window(m_window)),
                             &area);
    m_fallback_maximised = true;
    gtk_window_move(window, area.x, area.y);
    gtk_window_resize(window, area.width, area.height);
}

void CGtkWindow::Restore()
{
    GdkWindow* window = gtk_widget_get_window(m_window);
    if (window == nullptr)
        return;
    m_maximise_asked = false;
    const GdkWindowState state = gdk_window_get_state(window);
    if ((state & GDK_WINDOW_STATE_ICONIFIED) != 0)
    {
        gtk_window_deiconify(GTK_WINDOW(m_window));
        return;
    }
    if ((state & GDK_WINDOW_STATE_MAXIMIZED) != 0)
        gtk_window_unmaximize(GTK_WINDOW(m_window));
    if (m_fallback_maximised)
    {
        m_fallback_maximised = false;
        gtk_window_move(GTK_WINDOW(m_window), m_normal.x, m_normal.y);
        gtk_window_resize(GTK_WINDOW(m_window), m_normal.width, m_normal.height);
    }
}

// GDK follows the state the window manager or compositor shows, whoever maximised it.
bool CGtkWindow::IsMaximised() const
{
    // Before the window is realized there is no state to ask for, and it counts as not maximised.
    GdkWindow* window = gtk_widget_get_window(m_window);
    return window != nullptr && (m_fallback_maximised ||
                                 (gdk_window_get_state(window) & GDK_WINDOW_STATE_MAXIMIZED) != 0);
}

// The window manager moves and sizes from the keyboard where it supports EWMH's request;
// Wayland has no such request.
bool CGtkWindow::CanMoveAndSize() const
{
    return X11WindowManagerSupports(gtk_widget_get_screen(m_window), "_NET_WM_MOVERESIZE");
}

// A tiling compositor keeps a tiled window where its layout puts it. GTK 3 speaks the first
// xdg-shell, which has no tiled states: a tiled window comes maximised. On Wayland a window
// with no maximise box that the program did not maximise is maximised by nobody but the
// layout; an X11 window manager restores what it maximised, and tiles without saying so.
bool CGtkWindow::CanRestore() const
{
    GdkWindow* window = gtk_widget_get_window(m_window);
    if (window == nullptr || m_fallback_maximised)
        return true;
    const GdkWindowState state = gdk_window_get_state(window);
    if ((state & GDK_WINDOW_STATE_ICONIFIED) != 0)
        return true;
    if ((state & GDK_WINDOW_STATE_TILED) != 0)
        return false;
    return (state & GDK_WINDOW_STATE_MAXIMIZED) == 0 || m_desc.maximisable || m_maximise_asked ||
           IsX11(gdk_window_get_display(window));
}

void CGtkWindow::SystemCommand(unsigned command, std::intptr_t)
{
    // Commands other than SC_MOVE and SC_SIZE do nothing here. Their low four bits are masked off
    // below, as Windows uses them internally: 0xF012 still counts as SC_MOVE, 0xF010.
    if (!gtk_widget_get_realized(m_window) || !CanMoveAndSize())
        return;
    int x = 0, y = 0;
    GdkDevice* pointer = gdk_seat_get_pointer(
        gdk_display_get_default_seat(gdk_window_get_display(gtk_widget_get_window(m_window))));
    if (pointer != nullptr)
        gdk_device_get_position(pointer, nullptr, &x, &y);
    // Button 0: the keyboard drives the move or the size, as Move and Size do on Windows.
    if ((command & 0xFFF0) == SC_MOVE)
        gtk_window_begin_move_drag(GTK_WINDOW(m_window), 0, x, y, gtk_get_current_event_time());
    else if ((command & 0xFFF0) == SC_SIZE)
        gtk_window_begin_resize_drag(GTK_WINDOW(m_window), GDK_WINDOW_EDGE_SOUTH_EAST, 0, x, y,
                                     gtk_get_current_event_time());
}

int CGtkWindow::TrackSystemMenu(int x, int y)
{
    if (!gtk_widget_get_realized(m_window))
        return 0;
    int window_x = 0, window_y = 0;
    gtk_widget_translate_coordinates(m_area, m_window, ToGtk(x), ToGtk(y), &window_x, &window_y);
    return RunPopupMenu(m_window, m_system_menu, {window_x, window_y, 1, 1},
                        {{SC_CLOSE, GDK_KEY_F4, GDK_MOD1_MASK}}, m_font_class);
}

gboolean CGtkWindow::OnKey(GtkWidget*, GdkEventKey* event, CGtkWindow* self)
{
    // Taken whatever happens: GTK's own activation, focus moves and mnemonics must not run.
    PORT_KEY_EVENT key;
    if (event->type == GDK_KEY_PRESS && self->m_events != nullptr && TranslateKey(*event, &key))
        self->m_events->OnPortKey(key);
    return TRUE;
}

gboolean CGtkWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, CGtkWindow* self)
{
    if (event->type != GDK_BUTTON_PRESS)
        return FALSE;
    // Over a button the click is the button's; texts and images take none, so there, as in a
    // Windows dialog, it is the client area's.
    GtkWidget* target = gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event));
    if (event->button != GDK_BUTTON_SECONDARY ||
        (target != nullptr &&
         (GTK_IS_BUTTON(target) || gtk_widget_get_ancestor(target, GTK_TYPE_BUTTON) != nullptr)))
        return FALSE;
    // Taken at the top-level window, whose size GDK knows as soon as the server reports it:
    // the client's own window keeps its old size until GTK lays the window out again.
    double x = event->x, y = event->y;
    GdkWindow* toplevel = gtk_widget_get_window(self->m_window);
    for (GdkWindow* window = event->window; window != nullptr && window != toplevel;
         window = gdk_window_get_parent(window))
        gdk_window_coords_to_parent(window, x, y, &x, &y);
    int client_x = 0, client_y = 0;
    gtk_widget_translate_coordinates(self->m_window, self->m_area, static_cast<int>(x),
                                     static_cast<int>(y), &client_x, &client_y);
    if (self->m_events != nullptr)
        self->m_events->OnPortContextClick(client_x * self->m_scale, client_y * self->m_scale);
    return TRUE;
}

gboolean CGtkWindow::OnDelete(GtkWidget*, GdkEvent*, CGtkWindow* self)
{
    if (self->m_events != nullptr)
        self->m_events->OnPortClose();
    return TRUE;
}

gboolean CGtkWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, CGtkWindow* self)
{
    if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) == 0)
        return FALSE;
    const bool minimised = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    // State events also come for focus and maximising, and may repeat a state; the framework is
    // told when the minimised state really flips.
    if (minimised != self->m_minimised)
    {
        self->m_minimised = minimised;
        if (self->m_events != nullptr)
            self->m_events->OnPortMinimised(minimised);
    }
    return FALSE;
}

gboolean CGtkWindow::OnDraw(GtkWidget* area, cairo_t* cr, CGtkWindow* self)
{
    if (!gtk_cairo_should_draw_window(cr, gtk_widget_get_window(area)))
        return FALSE;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Until the framework presents a new size, what lies beyond the surface shows the face.
    const SCREEN_COLOR face = self->m_colors.face;
    cairo_set_source_rgb(cr, (face & 0xFF) / 255.0, (face >> 8 & 0xFF) / 255.0,
                         (face >> 16 & 0xFF) / 255.0);
    cairo_paint(cr);
    if (self->m_image != nullptr)
    {
        // At the image's own device scale: one device pixel a surface pixel, never filtered.
        cairo_set_source_surface(cr, self->m_image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(
            cr, 0, 0,
            static_cast<double>(cairo_image_surface_get_width(self->m_image)) / self->m_scale,
            static_cast<double>(cairo_image_surface_get_height(self->m_image)) / self->m_scale);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    return FALSE; // the controls are drawn on top
}

void CGtkWindow::OnAllocate(GtkWidget*, GdkRectangle* allocation, CGtkWindow* self)
{
    const int width = allocation->width * self->m_scale;
    const int height = allocation->height * self->m_scale;
    if (width == self->m_client_width && height == self->m_client_height)
        return;
    // Until the size the port itself asked for (the template's, or the chosen one at a new
    // resolution) has come, the sizes GTK passes through on the way are not the user's.
    if (self->m_asking)
        self->m_asking =
            allocation->width != self->m_asked_width || allocation->height != self->m_asked_height;
    else
    {
        self->m_chosen_width = width;
        self->m_chosen_height = height;
        self->m_chosen_dpi = self->m_dpi;
    }
    self->m_client_width = width;
    self->m_client_height = height;
    if (self->m_events != nullptr)
        self->m_events->OnPortResize(width, height);
}

void CGtkWindow::OnRealize(GtkWidget*, CGtkWindow* self)
{
    GdkWindow* window = gtk_widget_get_window(self->m_window);
    // The frame offers what the dialog's styles allow, and nothing more.
    const PORT_WINDOW_DESC& desc = self->m_desc;
    int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
    int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU;
    if (desc.resizable)
    {
        functions |= GDK_FUNC_RESIZE;
        decorations |= GDK_DECOR_RESIZEH;
    }
    if (desc.minimisable)
    {
        functions |= GDK_FUNC_MINIMIZE;
        decorations |= GDK_DECOR_MINIMIZE;
    }
    if (desc.maximisable)
    {
        functions |= GDK_FUNC_MAXIMIZE;
        decorations |= GDK_DECOR_MAXIMIZE;
    }
    gdk_window_set_functions(window, static_cast<GdkWMFunction>(functions));
    gdk_window_set_decorations(window, static_cast<GdkWMDecoration>(decorations));
    X11SetUtf8Name(window, desc.caption);
    X11LimitSize(window, self->m_size_limit.width, self->m_size_limit.height);
}

void CGtkWindow::OnClicked(GtkButton* button, CGtkWindow* self)
{
    if (self->m_events != nullptr)
        self->m_events->OnPortButtonClick(IdOf(GTK_WIDGET(button)));
}

void CGtkWindow::OnScaleChanged(GObject*, GParamSpec*, CGtkWindow* self)
{
    self->UpdateScale();
}

// GTK shows the cue from the first key on, but draws nothing again for it: a modifier alone
// would leave the focused button without its cue until something else redrew it.
void CGtkWindow::OnFocusVisible(GObject*, GParamSpec*, CGtkWindow* self)
{
    if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(self->m_window)))
        gtk_widget_queue_draw(focus);
}

// A new theme restyles every widget; the framework hears of it once its colours differ.
void CGtkWindow::OnStyleUpdated(GtkWidget*, CGtkWindow* self)
{
    const PORT_SYSTEM_COLORS colors = ThemeColors();
    // Styles are also updated when LayOut swaps the font class or the style sheet is reloaded. The
    // colours are then the same, and the framework is spared a redraw.
    if (colors.face == self->m_colors.face && colors.text == self->m_colors.text &&
        colors.highlight == self->m_colors.highlight && colors.frame == self->m_colors.frame)
        return;
    self->m_colors = colors;
    if (self->m_events != nullptr)
        self->m_events->OnPortSystemColorsChanged();
}

// GTK's focus moved by other means than ours: an assistive tool asked for it.
void CGtkWindow::OnSetFocus(GtkWindow*, GtkWidget* focus, CGtkWindow* self)
{
    // Our own moves come with m_focusing set, and losing the focus altogether is not reported.
    if (self->m_focusing || focus == nullptr || self->m_events == nullptr)
        return;
    for (const CONTROL& control : self->m_controls)
        if (control.widget == focus && control.kind == CONTROL_PUSH_BUTTON)
            self->m_events->OnPortFocus(control.id);
}
