// A device context: drawing into a window's client surface, presented when the context ends.
#pragma once

#include "ui/messages.h"
#include "ui/port/geometry.h"
#include "ui/port/nearest_scale.h"
#include "ui/port/port.h"
#include "ui/port/surface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CIcon;

class CDrawContext
{
public:
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // Outside the clip rectangle (the client area, or less) a pixel is dropped. Inline and
    // without branches: a repaint sets every displayed pixel through here, and a caller's
    // loop can then keep every member in a register. What changed is noted per row and per
    // column with plain stores, so no pixel waits on the one before it.
    void SetPixel(int x, int y, SCREEN_COLOR color)
    {
        // Unsigned throughout, where wrapping is defined: a coordinate left of or above the
        // clip wraps to a huge value, so one comparison a side clips, and the index of a
        // pixel outside may wrap too, since it is not used.
        const INDEX px = static_cast<INDEX>(x);
        const INDEX py = static_cast<INDEX>(y);
        const bool inside = (px - m_clip_left < m_clip_width) & (py - m_clip_top < m_clip_height);
        const INDEX pixel = py * m_stride + px;
        m_pixels[inside ? pixel : m_spare_pixel] = ToSurfacePixel(color);
        m_row_changed[inside ? py : m_spare_row] = 1;
        m_column_changed[inside ? px : m_spare_column] = 1;
    }

    void FillRect(const RECTANGLE& rect, SCREEN_COLOR color);
    // Draws the icon's large image with its top-left corner at (x, y).
    void DrawIcon(int x, int y, const CIcon* icon);
    // Stretches all of `source` over `dest` by nearest neighbour, destination pixel (x, y)
    // showing source pixel (NearestSource(x, ...), NearestSource(y, ...)), as a stretch blit
    // does; `description` says in words what the picture shows.
    void StretchImage(const RECTANGLE& dest, const SOURCE_IMAGE& source,
                      const std::string& description);

    // The value that stands for this context in a message's parameter.
    MSG_WPARAM GetHandle() const { return reinterpret_cast<MSG_WPARAM>(this); }
    static CDrawContext* FromHandle(MSG_WPARAM handle)
    {
        return reinterpret_cast<CDrawContext*>(handle);
    }

    RECTANGLE ClipBox() const
    {
        return {static_cast<int>(m_clip_left), static_cast<int>(m_clip_top),
                static_cast<int>(m_clip_left + m_clip_width),
                static_cast<int>(m_clip_top + m_clip_height)};
    }

protected:
    // Draws into `surface`, clipped to `clip`; what changed goes to `screen` (when there is
    // one) on Present.
    CDrawContext(CSurface* surface, CPortWindow* screen, const RECTANGLE& clip);
    ~CDrawContext();

    // Hands the changed part to the port in one transfer.
    void Present();

private:
    void MarkChanged(const RECTANGLE& rect);
    // What SetPixel changed.
    RECTANGLE PixelsChanged() const;
    // A picture drawn over by something else no longer stands for its pixels.
    void DropPictureUnder(const RECTANGLE& rect);

    // In a 64-bit build no member is an int, an unsigned or a char, nor holds one: a store
    // of a pixel or a flag then cannot alias the context, and a caller's loop loads the
    // members once instead of for every pixel.
    using EXTENT = std::ptrdiff_t;
    using INDEX = std::size_t;
    using FLAG = std::uint16_t;

    CSurface* m_surface;
    CPortWindow* m_screen;
    SURFACE_PIXEL* m_pixels;
    INDEX m_stride;
    INDEX m_spare_pixel; // past the last pixel: where a pixel outside the clip goes
    INDEX m_clip_left, m_clip_top;
    INDEX m_clip_width, m_clip_height;
    std::vector<FLAG> m_changed_flags; // one a row, one a column, and a spare
    FLAG* m_row_changed;
    FLAG* m_column_changed;
    INDEX m_spare_row;    // the spare flag, from m_row_changed
    INDEX m_spare_column; // the same flag, from m_column_changed
    // What FillRect, DrawIcon and StretchImage changed.
    EXTENT m_box_left = 0, m_box_top = 0, m_box_right = 0, m_box_bottom = 0;
    // The last picture stretched, where it shows, and what it shows in words.
    RECTANGLE m_picture;
    std::string m_picture_description;
};
