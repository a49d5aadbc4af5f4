// Device contexts: drawing into a window's client surface, presented when the context ends.
#pragma once

#include "ui/geometry.h"
#include "ui/messages.h"
#include "ui/surface.h"

#include <climits>
#include <cstddef>

class CIcon;
class CWindow;

class CDrawContext
{
public:
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // Outside the clip rectangle (the client area, or less) a pixel is dropped. Inline:
    // a repaint sets every displayed pixel through here.
    void SetPixel(int x, int y, SCREEN_COLOR color)
    {
        if (x < m_clip.left || x >= m_clip.right || y < m_clip.top || y >= m_clip.bottom)
            return;
        m_pixels[static_cast<std::size_t>(y) * m_stride + x] = color;
        m_changed_left = x < m_changed_left ? x : m_changed_left;
        m_changed_right = x >= m_changed_right ? x + 1 : m_changed_right;
        m_changed_top = y < m_changed_top ? y : m_changed_top;
        m_changed_bottom = y >= m_changed_bottom ? y + 1 : m_changed_bottom;
    }

    void FillRect(const RECTANGLE& rect, SCREEN_COLOR color);
    // Draws the icon's large image with its top-left corner at (x, y).
    void DrawIcon(int x, int y, const CIcon* icon);

    // The value that stands for this context in a message's parameter.
    MSG_WPARAM GetHandle() const { return reinterpret_cast<MSG_WPARAM>(this); }
    static CDrawContext* FromHandle(MSG_WPARAM handle)
    {
        return reinterpret_cast<CDrawContext*>(handle);
    }

    RECTANGLE ClipBox() const { return m_clip; }

protected:
    CDrawContext(CWindow* window, const RECTANGLE& clip);
    ~CDrawContext();

    // Hands the changed part to the port in one transfer.
    void Present();

    CWindow* m_window;

private:
    void MarkChanged(const RECTANGLE& rect);

    CSurface* m_surface;
    SCREEN_COLOR* m_pixels;
    std::size_t m_stride;
    RECTANGLE m_clip;
    int m_changed_left = INT_MAX;
    int m_changed_top = INT_MAX;
    int m_changed_right = INT_MIN;
    int m_changed_bottom = INT_MIN;
};

// For a paint message: clipped to the part of the client area that needs painting, which
// it erases first when asked to; ending it marks the window painted.
class CPaintContext : public CDrawContext
{
public:
    explicit CPaintContext(CWindow* window);
    ~CPaintContext();
};

// Covers the whole client area; taken with CWindow::GetDC and given back with ReleaseDC.
class CWindowContext : public CDrawContext
{
public:
    explicit CWindowContext(CWindow* window);
    ~CWindowContext();
};
