// Drawing into the client surface and presenting what changed.
#include "ui/draw_context.h"

#include "ui/icon.h"
#include "ui/port/port.h"
#include "ui/port/surface.h"

// Draws into a surface in memory, remembers what changed, and sends one rectangle covering it all
// to the window on Present. SetPixel, and DrawIcon through it, sets row and column flags, while
// FillRect and StretchImage grow a box; Present joins the two. The constructor sets the layout
// SetPixel relies on to discard clipped pixels: a 4 by 3 surface has its spare pixel at index 12,
// and eight flags, with rows at 0 to 2, columns at 3 to 6 and the spare at 7.
CDrawContext::CDrawContext(CSurface* surface, CPortWindow* screen, const RECTANGLE& clip)
    : m_surface(surface), m_screen(screen), m_pixels(m_surface->Pixels()),
      m_stride(static_cast<INDEX>(m_surface->Width())),
      m_spare_pixel(static_cast<INDEX>(m_surface->Width()) *
                    static_cast<INDEX>(m_surface->Height())),
      m_changed_flags(static_cast<std::size_t>(m_surface->Height() + m_surface->Width() + 1), 0),
      m_row_changed(m_changed_flags.data()),
      m_column_changed(m_changed_flags.data() + m_surface->Height()),
      m_spare_row(static_cast<INDEX>(m_surface->Height() + m_surface->Width())),
      m_spare_column(static_cast<INDEX>(m_surface->Width()))
{
    // SetPixel checks a coordinate against these four values alone, so a clip reaching past the
    // surface must be cut to it first.
    const RECTANGLE area = Intersect(clip, m_surface->Bounds());
    m_clip_left = static_cast<INDEX>(area.left);
    m_clip_top = static_cast<INDEX>(area.top);
    m_clip_width = static_cast<INDEX>(area.Width());
    m_clip_height = static_cast<INDEX>(area.Height());
}

CDrawContext::~CDrawContext() = default;

void CDrawContext::MarkChanged(const RECTANGLE& rect)
{
    // The box only grows: fills spanning columns 0 to 10 and 90 to 100 leave one box from 0 to
    // 100, gap included.
    const RECTANGLE box = Union({static_cast<int>(m_box_left), static_cast<int>(m_box_top),
                                 static_cast<int>(m_box_right), static_cast<int>(m_box_bottom)},
                                rect);
    m_box_left = box.left;
    m_box_top = box.top;
    m_box_right = box.right;
    m_box_bottom = box.bottom;
}

RECTANGLE CDrawContext::PixelsChanged() const
{
    // Finds the first set flag and the position after the last: 0 0 1 0 1 0 gives 2 and 5. With no
    // flag set both stop at count, which makes the rectangle empty.
    const auto first_and_end = [](const FLAG* flags, int count, int* first, int* end)
    {
        *first = 0;
        while (*first < count && flags[*first] == 0)
            ++*first;
        *end = count;
        while (*end > *first && flags[*end - 1] == 0)
            --*end;
    };
    RECTANGLE pixels;
    first_and_end(m_row_changed, m_surface->Height(), &pixels.top, &pixels.bottom);
    first_and_end(m_column_changed, m_surface->Width(), &pixels.left, &pixels.right);
    return pixels;
}

void CDrawContext::DropPictureUnder(const RECTANGLE& rect)
{
    if (!Intersect(m_picture, rect).IsEmpty())
        m_picture = {};
}

void CDrawContext::FillRect(const RECTANGLE& rect, SCREEN_COLOR color)
{
    const RECTANGLE area = Intersect(rect, ClipBox());
    m_surface->Fill(area, color);
    MarkChanged(area);
    DropPictureUnder(area);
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
            // Drawn as the 16-colour icons it is made for, whose AND mask makes alpha 0 or 255:
            // any alpha above 0 counts as opaque.
            if ((pixel >> 24) != 0)
                SetPixel(x + column, y + row, pixel & 0x00FFFFFFu);
        }
    }
}

void CDrawContext::StretchImage(const RECTANGLE& dest, const SOURCE_IMAGE& source,
                                const std::string& description)
{
    const RECTANGLE shown = Intersect(dest, ClipBox());
    if (shown.IsEmpty() || source.pixels == nullptr || source.width <= 0 || source.height <= 0)
        return;
    // The visible part is given relative to dest, so clipping never changes the scale: a dest from
    // -20 to 80 shown from 0 starts at column 20 of 100.
    const RECTANGLE part{shown.left - dest.left, shown.top - dest.top, shown.right - dest.left,
                         shown.bottom - dest.top};
    ScaleNearest(source, dest.Width(), dest.Height(), part,
                 m_pixels + static_cast<INDEX>(shown.top) * m_stride + shown.left, m_stride,
                 // The source word is a screen colour with a fourth byte.
                 [](std::uint32_t word) { return ToSurfacePixel(word & 0x00FFFFFFu); });
    MarkChanged(shown);
    // Only one picture is remembered, so this one replaces the last wherever that was; a call that
    // returned early leaves it alone.
    m_picture = shown;
    m_picture_description = description;
}

void CDrawContext::Present()
{
    // Kept apart from the box because only the flagged pixels are tested against the picture
    // below. The flags hold no order, so a pixel set before the picture was drawn can drop its
    // description too.
    const RECTANGLE pixels = PixelsChanged();
    const RECTANGLE changed =
        Union(pixels, {static_cast<int>(m_box_left), static_cast<int>(m_box_top),
                       static_cast<int>(m_box_right), static_cast<int>(m_box_bottom)});
    if (changed.IsEmpty() || m_screen == nullptr)
        return;
    m_screen->Present(*m_surface, changed);
    // Pixels set one by one may have come after the picture: the surface has the last word.
    DropPictureUnder(pixels);
    if (!m_picture.IsEmpty())
        m_screen->DescribePicture(m_picture, m_picture_description);
}
