// The headless port: windows kept in memory, events taken from a script.
#include "ui/headless/headless_port.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// What the dialog font measures on a real display: IPA P Gothic at 9 points at 96, 144 and
// 192 DPI (12, 18 and 24 pixels); at any other resolution, the 96 DPI metrics scaled.
constexpr PORT_FONT_METRICS DEFAULT_METRICS[] = {
    {12, 368, 13, 96}, {18, 556, 20, 144}, {24, 734, 26, 192}};

// A resolution with a row in the table gets that row. Another is scaled from the 96 DPI row and
// rounded to the nearest pixel, halves upwards. At 120 DPI the size 12 gives (2 × 12 × 120 + 96) /
// 192 = 15 and the height 13 gives 16.
PORT_FONT_METRICS DefaultMetrics(int dpi)
{
    for (const PORT_FONT_METRICS& metrics : DEFAULT_METRICS)
        if (metrics.dpi == dpi)
            return metrics;
    const PORT_FONT_METRICS& base = DEFAULT_METRICS[0];
    const auto scaled = [dpi](int pixels) { return (2 * pixels * dpi + 96) / 192; };
    return {scaled(base.pixel_size), scaled(base.alphabet_extent), scaled(base.height), dpi};
}

// Windows' standard scheme: COLOR_3DFACE, COLOR_BTNTEXT, COLOR_HIGHLIGHT, COLOR_WINDOWFRAME.
constexpr PORT_SYSTEM_COLORS STANDARD_COLORS = {
    MakeScreenColor(240, 240, 240), MakeScreenColor(0, 0, 0), MakeScreenColor(0, 120, 215),
    MakeScreenColor(100, 100, 100)};

// Enough for any honest script: a loop that is still waiting after this many idle
// rounds would never end.
constexpr int MAX_IDLE_WAITS = 64;
} // namespace

CHeadlessPort::CHeadlessPort() : m_colors(STANDARD_COLORS) {}

void CHeadlessPort::Post(std::function<void()> step)
{
    // A step may post more steps while it runs; they come after those already waiting.
    m_steps.push_back(std::move(step));
}

CHeadlessWindow* CHeadlessPort::FindWindow(const std::string& caption) const
{
    // The search runs oldest first, so of two windows with the same caption the older is found.
    for (CHeadlessWindow* window : m_windows)
        if (window->Desc().caption == caption)
            return window;
    return nullptr;
}

void CHeadlessPort::ChangeSystemColors(const PORT_SYSTEM_COLORS& colors)
{
    // Set before any window is told, so a handler that asks for SystemColors() gets the new ones.
    m_colors = colors;
    // Copied: a window may open or close another while it is told.
    const std::vector<CHeadlessWindow*> windows = m_windows;
    // A window closed by an earlier handler is no longer in m_windows and is skipped. One opened
    // meanwhile is not in the copy and is not told, but the new colours were already in place when
    // it opened.
    for (CHeadlessWindow* window : windows)
        if (std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end())
            window->Events()->OnPortSystemColorsChanged();
}

bool CHeadlessPort::Open(std::string* error)
{
    if (m_open_error.empty())
        return true;
    *error = m_open_error;
    return false;
}

PORT_FONT_METRICS CHeadlessPort::MeasureFont(const PORT_FONT& font, const std::string&,
                                             std::string* warning)
{
    m_fonts_measured.push_back(font);
    *warning = m_font_warning;
    // A font with no resolution of its own, as CModalDialog passes on its first measure, is
    // measured at the port's.
    const int dpi = font.dpi > 0 ? font.dpi : m_dpi;
    // Metrics set by a test keep their sizes at every resolution; just the dpi field follows the
    // one asked for.
    PORT_FONT_METRICS metrics = m_metrics.value_or(DefaultMetrics(dpi));
    metrics.dpi = dpi;
    return metrics;
}

std::unique_ptr<CPortWindow> CHeadlessPort::OpenWindow(const PORT_WINDOW_DESC& desc,
                                                       IPortWindowEvents* events,
                                                       std::string* error)
{
    // Each refusal uses up one of the count, so after RefuseWindows(2) the third attempt succeeds.
    if (m_refusals > 0)
    {
        --m_refusals;
        *error = "the display refused it";
        return nullptr;
    }
    // The caller owns the window. The port holds a bare pointer, which the window's constructor
    // adds and its destructor removes.
    return std::make_unique<CHeadlessWindow>(this, desc, events);
}

// Runs one step per call, so that the modal loop can paint and check whether it has ended between
// steps. With no steps left it closes the top window instead, which lets a forgotten dialog
// finish.
void CHeadlessPort::WaitEvents()
{
    if (!m_steps.empty())
    {
        m_idle_waits = 0;
        // Taken off the queue before it runs: a step may open a dialog whose own loop waits here
        // again, and that loop must get the next step, not this one.
        std::function<void()> step = std::move(m_steps.front());
        m_steps.pop_front();
        step();
        return;
    }
    if (!m_ran_out)
        std::fprintf(stderr, "headless: no scripted steps left; closing the top window\n");
    m_ran_out = true;
    // Counts idle waits in a row, since a step sets the count back to 0. The first 64 each ask the
    // top window to close; the 65th aborts, so a dialog that ignores closing cannot hang the run.
    if (++m_idle_waits > MAX_IDLE_WAITS)
    {
        std::fprintf(stderr, "headless: the modal loop does not end\n");
        std::abort();
    }
    if (CHeadlessWindow* top = TopWindow())
        top->UserClose();
}

CHeadlessWindow::CHeadlessWindow(CHeadlessPort* port, const PORT_WINDOW_DESC& desc,
                                 IPortWindowEvents* events)
    : m_port(port), m_desc(desc), m_events(events), m_dpi(port->m_dpi),
      m_normal_width(desc.client_width), m_normal_height(desc.client_height)
{
    m_screen.Resize(desc.client_width, desc.client_height, 0);
    // Added at the back, which makes the newest window the one TopWindow() returns.
    m_port->m_windows.push_back(this);
}

CHeadlessWindow::~CHeadlessWindow()
{
    // Removed wherever it stands, since windows need not close in the reverse of the order they
    // opened. The port must outlive its windows for this.
    auto& windows = m_port->m_windows;
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

void CHeadlessWindow::ClearPresentLog()
{
    m_present_count = 0;
    m_presented.clear();
}

void CHeadlessWindow::UserResize(int client_width, int client_height)
{
    // The new size is recorded before the event goes out, so a handler that reads Desc() or
    // presents at once finds it in place.
    m_desc.client_width = client_width;
    m_desc.client_height = client_height;
    // The screen area changes size at once; what it shows comes with the next present.
    m_screen.Resize(client_width, client_height, 0);
    m_events->OnPortResize(client_width, client_height);
}

void CHeadlessWindow::UserMinimise()
{
    Minimise();
}

void CHeadlessWindow::UserMaximise()
{
    Maximise();
}

void CHeadlessWindow::UserRestore()
{
    Restore();
}

void CHeadlessWindow::UserClick(int id)
{
    m_events->OnPortButtonClick(id);
}

void CHeadlessWindow::UserKey(PORT_KEY key, bool shift, bool alt)
{
    PORT_KEY_EVENT event;
    event.key = key;
    event.shift = shift;
    event.alt = alt;
    UserKeyEvent(event);
}

void CHeadlessWindow::UserCharacter(char32_t character, bool alt)
{
    PORT_KEY_EVENT event;
    event.key = KEY_CHARACTER;
    event.character = character;
    event.alt = alt;
    UserKeyEvent(event);
}

void CHeadlessWindow::UserKeyEvent(const PORT_KEY_EVENT& event)
{
    m_events->OnPortKey(event);
}

void CHeadlessWindow::UserFocus(int id)
{
    m_events->OnPortFocus(id);
}

void CHeadlessWindow::UserContextClick(int x, int y)
{
    m_events->OnPortContextClick(x, y);
}

void CHeadlessWindow::UserClose()
{
    m_events->OnPortClose();
}

void CHeadlessWindow::UserSysCommand(unsigned command)
{
    m_events->OnPortSysCommand(command, 0);
}

void CHeadlessWindow::UserChangeDpi(int dpi, int client_width, int client_height)
{
    // Set before the event, so a handler that lays the controls out again can read the new
    // resolution from Dpi(). The new client size follows as a separate event.
    m_dpi = dpi;
    m_events->OnPortDpiChanged(dpi);
    UserResize(client_width, client_height);
}

void CHeadlessWindow::LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects)
{
    m_desc.font = font;
    // Rectangles are matched to controls by position, not by id, so the caller must keep the order
    // of the description's controls. Surplus entries on either side are ignored.
    for (std::size_t i = 0; i < control_rects.size() && i < m_desc.controls.size(); ++i)
        m_desc.controls[i].rect = control_rects[i];
}

void CHeadlessWindow::Show()
{
    m_shown = true;
    ++m_port->m_windows_shown;
}

void CHeadlessWindow::SetIcons(const ICON_IMAGE* large, const ICON_IMAGE* small)
{
    // The pointers are kept, not the images, so the images must live as long as anyone reads them
    // here.
    m_large_icon = large;
    m_small_icon = small;
}

void CHeadlessWindow::Present(const CSurface& surface, const RECTANGLE& changed)
{
    // Once the sizes agree, one offset serves both surfaces in the copy below.
    if (m_screen.Width() != surface.Width() || m_screen.Height() != surface.Height())
        m_screen.Resize(surface.Width(), surface.Height(), 0);
    // Clipped to the surface, so that a rectangle reaching past its edge copies nothing from
    // outside it.
    const RECTANGLE area = Intersect(changed, surface.Bounds());
    const std::size_t width = static_cast<std::size_t>(area.Width());
    for (int y = area.top; y < area.bottom; ++y)
    {
        // Rows are stored one after another: with a width of 100, row 2 from x = 5 starts at pixel
        // 205.
        const std::size_t offset = static_cast<std::size_t>(y) * surface.Width() + area.left;
        std::memcpy(m_screen.Pixels() + offset, surface.Pixels() + offset,
                    width * sizeof(SURFACE_PIXEL));
    }
    ++m_present_count;
    // Logged as it was passed in, before clipping, so tests see what the framework asked for.
    m_presented.push_back(changed);
}

void CHeadlessWindow::DescribePicture(const RECTANGLE& rect, const std::string& description)
{
    m_picture = rect;
    m_picture_description = description;
}

void CHeadlessWindow::SetButtonStates(int focus_id, int default_id)
{
    m_focus_id = focus_id;
    m_default_id = default_id;
}

void CHeadlessWindow::SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items)
{
    m_system_menu = items;
}

void CHeadlessWindow::SetEnabled(bool enabled)
{
    m_enabled = enabled;
}

void CHeadlessWindow::Minimise()
{
    // A repeated call sends no second event.
    if (m_minimised)
        return;
    m_minimised = true;
    m_events->OnPortMinimised(true);
}

void CHeadlessWindow::Maximise()
{
    // Without this a second call would save the maximised size as the normal one, and Restore
    // could not get back.
    if (m_maximised)
        return;
    m_maximised = true;
    // Saved first, because UserResize overwrites the size in m_desc.
    m_normal_width = m_desc.client_width;
    m_normal_height = m_desc.client_height;
    // A stand-in for the screen's work area.
    UserResize(1920, 1080);
}

void CHeadlessWindow::Restore()
{
    // Minimising is undone first and on its own: a window maximised and then minimised comes back
    // maximised, and a second Restore gives it its normal size.
    if (m_minimised)
    {
        m_minimised = false;
        m_events->OnPortMinimised(false);
        return;
    }
    if (m_maximised)
    {
        m_maximised = false;
        UserResize(m_normal_width, m_normal_height);
    }
}

// Without a window manager there is nothing to carry these out: they are only noted.
void CHeadlessWindow::SystemCommand(unsigned command, std::intptr_t)
{
    m_system_commands.push_back(command);
}

int CHeadlessWindow::TrackSystemMenu(int x, int y)
{
    const std::vector<PORT_MENU_ITEM>& items = m_system_menu;
    m_port->m_last_menu = items;
    m_port->m_last_menu_x = x;
    m_port->m_last_menu_y = y;
    ++m_port->m_menus_shown;
    if (m_port->m_menu_answers.empty())
        return 0;
    // The answer is used up even when the menu does not offer it. An answer of 7 where item 7 is
    // greyed returns 0, as if the menu had been dismissed.
    const int id = m_port->m_menu_answers.front();
    m_port->m_menu_answers.pop_front();
    // Only what the user could pick: an enabled item of this menu.
    for (const PORT_MENU_ITEM& item : items)
        if (!item.separator && item.enabled && item.id == id)
            return id;
    return 0;
}
