// The web port: the framework's windows in the page's DOM, and the event loop that waits for
// the page's events with Asyncify.
#include "ui/web/web_port.h"

#include "ui/port/display_dpi.h"
#include "ui/port/nearest_scale.h"
#include "ui/port/system_commands.h"
#include "ui/web/web_dom.h"
#include "ui/web/web_factory.h"
#include "ui/web/web_font.h"
#include "ui/web/web_keys.h"

#include <algorithm>
#include <cmath>

namespace
{
// Windows' standard scheme, as the page's own controls are drawn in it too (quorle.css):
// COLOR_3DFACE, COLOR_BTNTEXT, COLOR_HIGHLIGHT, COLOR_WINDOWFRAME.
constexpr PORT_SYSTEM_COLORS PAGE_COLORS = {MakeScreenColor(240, 240, 240),
                                            MakeScreenColor(0, 0, 0), MakeScreenColor(0, 120, 215),
                                            MakeScreenColor(100, 100, 100)};

// A browser's devicePixelRatio as a resolution: 96 DPI a CSS pixel.
int DpiOfRatio(double ratio)
{
    std::string warning;
    return static_cast<int>(
        std::lround(SaneDisplayDpi("devicePixelRatio × 96", ratio * 96.0, &warning)));
}

int Index(std::size_t index)
{
    return static_cast<int>(index);
}
} // namespace

std::unique_ptr<CPort> CreateWebPort()
{
    return std::make_unique<CWebPort>();
}

CWebPort::CWebPort()
    : m_ratio(quorle_web_device_pixel_ratio()), m_dpi(DpiOfRatio(m_ratio)),
      m_viewport_width(quorle_web_viewport_width()), m_viewport_height(quorle_web_viewport_height())
{
    // The page places at the ratio of the resolution it is laid out at.
    m_ratio = m_dpi / DEFAULT_DPI;
    quorle_web_set_ratio(m_ratio);
}

CWebPort::~CWebPort()
{
    quorle_web_stop();
}

bool CWebPort::Open(std::string*)
{
    return true;
}

PORT_FONT_METRICS CWebPort::MeasureFont(const PORT_FONT& font, const std::string&, std::string*)
{
    // The page's dialog font has every glyph the dialogs use: nothing to warn of.
    PORT_FONT_METRICS metrics;
    metrics.dpi = font.dpi > 0 ? font.dpi : m_dpi;
    metrics.pixel_size = PointsToPixels(font.point_size, metrics.dpi);
    metrics.alphabet_extent = WebFontAlphabetExtent(metrics.pixel_size);
    metrics.height = WebFontHeight(metrics.pixel_size);
    return metrics;
}

std::unique_ptr<CPortWindow> CWebPort::OpenWindow(const PORT_WINDOW_DESC& desc,
                                                  IPortWindowEvents* events, std::string* error)
{
    // A canvas's side is limited by the browser, at about 32767 pixels in Chromium.
    constexpr int MAX_EXTENT = 32767;
    if (desc.client_width < 1 || desc.client_height < 1 || desc.client_width > MAX_EXTENT ||
        desc.client_height > MAX_EXTENT)
    {
        *error = "a client area of " + std::to_string(desc.client_width) + " x " +
                 std::to_string(desc.client_height) + " pixels does not fit a canvas";
        return nullptr;
    }
    return std::make_unique<CWebWindow>(this, desc, events);
}

PORT_SYSTEM_COLORS CWebPort::SystemColors() const
{
    return PAGE_COLORS;
}

void CWebPort::WaitEvents()
{
    if (!DispatchOne())
    {
        quorle_web_wait();
        DispatchOne();
    }
}

int CWebPort::RunMenu()
{
    m_menu_open = true;
    m_menu_chosen = 0;
    while (m_menu_open)
        WaitEvents();
    return m_menu_chosen;
}

bool CWebPort::DispatchOne()
{
    double fields[WEB_EVENT_FIELDS] = {};
    char key_name[64] = {};
    const int type = quorle_web_take_event(fields, key_name, sizeof key_name);
    if (type == WEB_EVENT_NONE)
        return false;
    if (type == WEB_EVENT_VIEWPORT)
    {
        ViewportChanged(static_cast<int>(fields[2]), static_cast<int>(fields[3]), fields[4]);
        return true;
    }
    if (type == WEB_EVENT_MENU_ENDED)
    {
        m_menu_open = false;
        m_menu_chosen = static_cast<int>(fields[2]);
        return true;
    }
    const auto found = m_windows.find(static_cast<int>(fields[1]));
    // A window closed since: what was queued for it goes nowhere.
    if (found == m_windows.end())
        return true;
    CWebWindow* window = found->second;
    const int a = static_cast<int>(fields[2]);
    switch (type)
    {
    case WEB_EVENT_CLICK:
        window->Click(a);
        break;
    case WEB_EVENT_FOCUS:
        window->Focus(a);
        break;
    case WEB_EVENT_KEY:
    {
        PORT_KEY_EVENT key;
        if (TranslateWebKey(key_name, fields[2] != 0, fields[3] != 0, fields[4] != 0, &key))
            window->Events()->OnPortKey(key);
        break;
    }
    case WEB_EVENT_CONTEXT_CLICK:
        window->Events()->OnPortContextClick(a, static_cast<int>(fields[3]));
        break;
    case WEB_EVENT_CLOSE:
        window->Events()->OnPortClose();
        break;
    default:
        break;
    }
    return true;
}

void CWebPort::ViewportChanged(int css_width, int css_height, double ratio)
{
    const int dpi = DpiOfRatio(ratio);
    const int dx = css_width - m_viewport_width;
    const int dy = css_height - m_viewport_height;
    m_viewport_width = css_width;
    m_viewport_height = css_height;
    // Copied: a window may close another while it is told.
    std::vector<CWebWindow*> windows;
    for (const auto& [handle, window] : m_windows)
        windows.push_back(window);
    const auto still_open = [this](CWebWindow* window)
    {
        for (const auto& [handle, open] : m_windows)
            if (open == window)
                return true;
        return false;
    };
    if (dpi != m_dpi)
    {
        // The browser's zoom or the display changed the ratio: the viewport's CSS size follows
        // it, and says nothing of the user's size.
        m_dpi = dpi;
        m_ratio = dpi / DEFAULT_DPI;
        quorle_web_set_ratio(m_ratio);
        for (CWebWindow* window : windows)
            if (still_open(window))
                window->ChangeDpi(dpi);
        return;
    }
    const int device_dx = static_cast<int>(std::lround(dx * m_ratio));
    const int device_dy = static_cast<int>(std::lround(dy * m_ratio));
    if (device_dx == 0 && device_dy == 0)
        return;
    for (CWebWindow* window : windows)
        if (still_open(window))
            window->ViewportGrew(device_dx, device_dy);
}

CWebWindow::CWebWindow(CWebPort* port, const PORT_WINDOW_DESC& desc, IPortWindowEvents* events)
    : m_port(port), m_events(events),
      m_handle(quorle_web_open_window(
          desc.caption.c_str(), desc.language.c_str(),
          desc.owner != nullptr ? static_cast<CWebWindow*>(desc.owner)->m_handle : 0,
          desc.resizable)),
      m_resizable(desc.resizable), m_font_family(WEB_DIALOG_FONT_FAMILY), m_dpi(port->Dpi()),
      m_client_width(desc.client_width), m_client_height(desc.client_height),
      m_chosen_width(desc.client_width), m_chosen_height(desc.client_height), m_chosen_dpi(m_dpi)
{
    m_port->m_windows[m_handle] = this;
    quorle_web_set_font(m_handle, m_font_family.c_str(), desc.font.pixel_size);
    for (const PORT_CONTROL& control : desc.controls)
    {
        quorle_web_add_control(m_handle, control.kind, control.id, control.text.c_str(),
                               control.no_prefix);
        m_controls.push_back({control.kind, control.id, control.rect, control.icon});
    }
    quorle_web_set_client_size(m_handle, m_client_width, m_client_height);
    PlaceControls();
}

CWebWindow::~CWebWindow()
{
    m_port->m_windows.erase(m_handle);
    quorle_web_close_window(m_handle);
}

void CWebWindow::PlaceControls()
{
    for (std::size_t i = 0; i < m_controls.size(); ++i)
    {
        const RECTANGLE& r = m_controls[i].rect;
        quorle_web_place_control(m_handle, Index(i), r.left, r.top, r.right, r.bottom);
        if (m_controls[i].kind == CONTROL_ICON)
            SetIconImage(i);
    }
}

// The resource image stretched over the control's device rectangle by the nearest rule, as
// the framework draws icons; any alpha above 0 is opaque.
void CWebWindow::SetIconImage(std::size_t index)
{
    const CONTROL& control = m_controls[index];
    const ICON_IMAGE* icon = control.icon;
    const int width = control.rect.Width();
    const int height = control.rect.Height();
    if (icon == nullptr || icon->width <= 0 || icon->height <= 0 ||
        icon->pixels.size() != static_cast<std::size_t>(icon->width) * icon->height || width <= 0 ||
        height <= 0)
        return;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        const int row = NearestSource(y, icon->height, height);
        for (int x = 0; x < width; ++x)
        {
            // 0xAABBGGRR: red, green, blue, alpha from the lowest byte up.
            const std::uint32_t pixel = icon->pixels[static_cast<std::size_t>(row) * icon->width +
                                                     NearestSource(x, icon->width, width)];
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = static_cast<std::uint8_t>(pixel);
            out[1] = static_cast<std::uint8_t>(pixel >> 8);
            out[2] = static_cast<std::uint8_t>(pixel >> 16);
            out[3] = (pixel >> 24) == 0 ? 0 : 0xFF;
        }
    }
    quorle_web_set_icon(m_handle, Index(index), rgba.data(), width, height);
}

void CWebWindow::SetClientSize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == m_client_width && height == m_client_height)
        return;
    m_client_width = width;
    m_client_height = height;
    quorle_web_set_client_size(m_handle, width, height);
    m_events->OnPortResize(width, height);
}

void CWebWindow::Show()
{
    quorle_web_show_window(m_handle);
}

// The page shows the program's icon where it shows one at all: in the tab, from the site's
// own icon files.
void CWebWindow::SetIcons(const ICON_IMAGE*, const ICON_IMAGE*) {}

void CWebWindow::Present(const CSurface& surface, const RECTANGLE& changed)
{
    RECTANGLE area = Intersect(changed, surface.Bounds());
    // A canvas of a new size starts empty: it takes the whole surface, not just the change.
    if (surface.Width() != m_surface_width || surface.Height() != m_surface_height)
    {
        m_surface_width = surface.Width();
        m_surface_height = surface.Height();
        area = surface.Bounds();
    }
    if (area.IsEmpty())
        return;
    const auto width = static_cast<std::size_t>(area.Width());
    m_rgba.resize(width * area.Height() * 4);
    std::uint8_t* out = m_rgba.data();
    for (int y = area.top; y < area.bottom; ++y)
    {
        const SURFACE_PIXEL* row = surface.Row(y) + area.left;
        for (std::size_t x = 0; x < width; ++x, out += 4)
        {
            out[0] = static_cast<std::uint8_t>(row[x] >> 16);
            out[1] = static_cast<std::uint8_t>(row[x] >> 8);
            out[2] = static_cast<std::uint8_t>(row[x]);
            out[3] = 0xFF;
        }
    }
    quorle_web_present(m_handle, surface.Width(), surface.Height(), m_rgba.data(), area.left,
                       area.top, area.Width(), area.Height());
    // Drawn over, the picture is no longer there unless the framework says so again.
    if (!m_picture.IsEmpty() && !Intersect(area, m_picture).IsEmpty())
    {
        m_picture = {};
        quorle_web_describe_picture(m_handle, 0, 0, 0, 0, "");
    }
}

void CWebWindow::DescribePicture(const RECTANGLE& rect, const std::string& description)
{
    m_picture = rect;
    quorle_web_describe_picture(m_handle, rect.left, rect.top, rect.right, rect.bottom,
                                description.c_str());
}

void CWebWindow::SetButtonStates(int focus_id, int default_id)
{
    int focus = -1;
    int default_button = -1;
    for (std::size_t i = 0; i < m_controls.size(); ++i)
    {
        if (m_controls[i].kind != CONTROL_PUSH_BUTTON)
            continue;
        if (m_controls[i].id == focus_id)
            focus = Index(i);
        if (m_controls[i].id == default_id)
            default_button = Index(i);
    }
    quorle_web_set_buttons(m_handle, focus, default_button);
}

void CWebWindow::LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects)
{
    for (std::size_t i = 0; i < m_controls.size() && i < control_rects.size(); ++i)
        m_controls[i].rect = control_rects[i];
    quorle_web_set_font(m_handle, m_font_family.c_str(), font.pixel_size);
    PlaceControls();
}

void CWebWindow::SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items)
{
    m_system_menu = items;
}

// Inert while a modal window it owns is open: neither the pointer, the keyboard nor
// assistive technology reaches it.
void CWebWindow::SetEnabled(bool enabled)
{
    quorle_web_set_enabled(m_handle, enabled);
}

int CWebWindow::TrackSystemMenu(int x, int y)
{
    quorle_web_menu_clear();
    bool any = false;
    for (const PORT_MENU_ITEM& item : m_system_menu)
    {
        // Close's shortcut, which the framework takes from the keyboard, as a menu shows it.
        const bool close = !item.separator && (static_cast<unsigned>(item.id) & 0xFFF0) == SC_CLOSE;
        quorle_web_menu_add(item.separator, item.id, item.text.c_str(), item.enabled,
                            item.is_default, close ? "Alt+F4" : "");
        any = any || !item.separator;
    }
    if (!any)
        return 0;
    quorle_web_menu_open(m_handle, x, y);
    return m_port->RunMenu();
}

void CWebWindow::Click(int index)
{
    if (index >= 0 && index < Index(m_controls.size()) &&
        m_controls[index].kind == CONTROL_PUSH_BUTTON)
        m_events->OnPortButtonClick(m_controls[index].id);
}

void CWebWindow::Focus(int index)
{
    if (index >= 0 && index < Index(m_controls.size()) &&
        m_controls[index].kind == CONTROL_PUSH_BUTTON)
        m_events->OnPortFocus(m_controls[index].id);
}

void CWebWindow::ChangeDpi(int dpi)
{
    m_dpi = dpi;
    // The framework lays the window out again at it (LayOut), then the resize follows: the size
    // the user last gave it, at the new resolution.
    m_events->OnPortDpiChanged(dpi);
    quorle_web_set_client_size(m_handle, m_client_width, m_client_height);
    SetClientSize(ScaleToDpi(m_chosen_width, m_chosen_dpi, dpi),
                  ScaleToDpi(m_chosen_height, m_chosen_dpi, dpi));
}

void CWebWindow::ViewportGrew(int dx, int dy)
{
    if (!m_resizable)
        return;
    m_chosen_width = std::max(m_client_width + dx, 1);
    m_chosen_height = std::max(m_client_height + dy, 1);
    m_chosen_dpi = m_dpi;
    SetClientSize(m_chosen_width, m_chosen_height);
}
