// Drawing into the client surface and presenting what changed.
#include "ui/draw_context.h"

#include "ui/icon.h"
#include "ui/window.h"

CDrawContext::CDrawContext(CWindow* window, const RECTANGLE& clip)
    : m_window(window), m_surface(&window->Surface()), m_pixels(m_surface->Pixels()),
      m_stride(static_cast<std::size_t>(m_surface->Width())),
      m_clip(Intersect(clip, m_surface->Bounds()))
{
}

CDrawContext::~CDrawContext() = default;

void CDrawContext::MarkChanged(const RECTANGLE& rect)
{
    if (rect.IsEmpty())
        return;
    m_changed_left = rect.left < m_changed_left ? rect.left : m_changed_left;
    m_changed_top = rect.top < m_changed_top ? rect.top : m_changed_top;
    m_changed_right = rect.right > m_changed_right ? rect.right : m_changed_right;
    m_changed_bottom = rect.bottom > m_changed_bottom ? rect.bottom : m_changed_bottom;
}

void CDrawContext::FillRect(const RECTANGLE& rect, SCREEN_COLOR color)
{
    const RECTANGLE area = Intersect(rect, m_clip);
    m_surface->Fill(area, color);
    MarkChanged(area);
}

void CDrawContext::DrawIcon(int x, int y, const CIcon* icon)
{
    const ICON_IMAGE* image = icon != nullptr ? icon->Large() : nullptr;
    if (image == nullptr)
        return;
    for (int row = 0; row < image->height; ++row)
    {
        for (int column = 0; column < image->width; ++column)
        {
            const std::uint32_t pixel =
                image->pixels[static_cast<std::size_t>(row) * image->width + column];
            // The AND mask leaves the background showing: alpha is 0 or 255, nothing between.
            if ((pixel >> 24) != 0)
                SetPixel(x + column, y + row, pixel & 0x00FFFFFF);
        }
    }
}

void CDrawContext::Present()
{
    if (m_changed_left >= m_changed_right || m_changed_top >= m_changed_bottom)
        return;
    if (CPortWindow* port_window = m_window->PortWindow())
        port_window->Present(*m_surface,
                             {m_changed_left, m_changed_top, m_changed_right, m_changed_bottom});
}

CPaintContext::CPaintContext(CWindow* window) : CDrawContext(window, window->m_invalid)
{
    if (window->m_erase)
    {
        // Erasing goes through the window, as a window may paint its own background.
        window->SendMessage(window->IsIconic() ? WM_ICONERASEBKGND : WM_ERASEBKGND, GetHandle());
    }
    window->m_erase = false;
}

CPaintContext::~CPaintContext()
{
    m_window->ValidateAll();
    Present();
}

CWindowContext::CWindowContext(CWindow* window) : CDrawContext(window, window->Surface().Bounds())
{
}

CWindowContext::~CWindowContext() { Present(); }
