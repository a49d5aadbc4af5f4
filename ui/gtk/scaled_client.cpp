// Enlarging the client surface to the screen's scale and stretching pictures from their sources.
#include "ui/gtk/scaled_client.h"

#include "ui/port/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// 0x00BBGGRR, as the surface holds it, to 0x00RRGGBB, as the screen takes it.
std::uint32_t ToDeviceColor(SCREEN_COLOR color)
{
    // Swaps the outer bytes and drops the top one: 0x00112233 becomes 0x00332211.
    return (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu);
}
} // namespace

int CClientScale::ToDevice(int logical) const
{
    return static_cast<int>(std::lround(logical * m_scale));
}

// Rounds the size apart from the position, so a picture is equally large wherever it stands. At
// scale 1.5, columns 1 to 2 become 2 to 4, where EdgesToDevice gives 2 to 3.
RECTANGLE CClientScale::PictureToDevice(const RECTANGLE& logical) const
{
    const int left = ToDevice(logical.left);
    const int top = ToDevice(logical.top);
    return {left, top, left + ToDevice(logical.Width()), top + ToDevice(logical.Height())};
}

// Rounds each edge by itself, so rectangles that share a logical edge share the device edge, with
// no gap or overlap.
RECTANGLE CClientScale::EdgesToDevice(const RECTANGLE& logical) const
{
    return {ToDevice(logical.left), ToDevice(logical.top), ToDevice(logical.right),
            ToDevice(logical.bottom)};
}

// The inverse of ToDevice: the largest logical coordinate whose device edge is not past `device`.
// The scale must be above zero.
int CClientScale::ToLogical(int device) const
{
    int logical = static_cast<int>(std::floor(device / m_scale));
    // The division ignores ToDevice's rounding. At scale 1.25, device 1 gives 0, yet logical 1
    // also starts at device 1, so the answer is 1.
    while (ToDevice(logical + 1) <= device)
        ++logical;
    while (logical > 0 && ToDevice(logical) > device)
        --logical;
    return logical;
}

void CScaledClient::Resize(int device_width, int device_height, const CClientScale& scale,
                           const CSurface* surface, std::uint32_t fill)
{
    m_width = std::max(device_width, 0);
    m_height = std::max(device_height, 0);
    m_scale = scale;
    m_fill = fill;
    // A fresh buffer, so that a window once huge does not keep its memory.
    m_pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(m_width) * m_height, fill);
    const RECTANGLE all{0, 0, m_width, m_height};
    // Needs the size, scale and fill set above; a null surface leaves the fill everywhere. Kept
    // pictures follow, as they lie on top.
    DrawSurface(surface, all);
    for (const KEPT_IMAGE& kept : m_images)
        DrawImage(kept.image, all);
}

RECTANGLE CScaledClient::Present(const CSurface& surface, const RECTANGLE& changed)
{
    const RECTANGLE logical = Intersect(changed, surface.Bounds());
    if (logical.IsEmpty())
        return {};
    // The surface's new content replaces each kept picture whose shown part it touches; otherwise
    // the loop below would draw the old picture over it.
    std::erase_if(m_images, [&logical](const KEPT_IMAGE& kept)
                  { return !Intersect(kept.image.shown, logical).IsEmpty(); });
    RECTANGLE device = m_scale.EdgesToDevice(logical);
    // The device pixels beyond the surface's last edge show the surface's neighbours too.
    if (logical.right == surface.Width())
        device.right = m_width;
    if (logical.bottom == surface.Height())
        device.bottom = m_height;
    // DrawSurface writes without checking bounds, so its area must lie within the buffer.
    device = Intersect(device, {0, 0, m_width, m_height});
    DrawSurface(&surface, device);
    // Rounding may reach a pixel into a kept picture beside the change.
    for (const KEPT_IMAGE& kept : m_images)
        DrawImage(kept.image, device);
    return device;
}

RECTANGLE CScaledClient::PresentImages(const std::vector<PORT_SCALED_IMAGE>& images)
{
    RECTANGLE redrawn;
    for (const PORT_SCALED_IMAGE& image : images)
    {
        if (image.source.pixels == nullptr || image.source.width <= 0 || image.source.height <= 0 ||
            image.dest.IsEmpty())
            continue;
        // A new picture replaces those it overlaps, so the shown parts of kept pictures never
        // overlap.
        std::erase_if(m_images, [&image](const KEPT_IMAGE& kept)
                      { return !Intersect(kept.image.shown, image.shown).IsEmpty(); });
        KEPT_IMAGE kept{image, {}};
        const std::size_t row_bytes = static_cast<std::size_t>(image.source.width) * 4;
        kept.pixels.resize(row_bytes * image.source.height);
        // Copies row by row because the source's stride may differ from its row length; the copy
        // is packed.
        for (int y = 0; y < image.source.height; ++y)
            std::memcpy(kept.pixels.data() + y * row_bytes,
                        image.source.pixels + y * image.source.stride, row_bytes);
        // Set after the resize, which may move the buffer. The entry must then be moved into
        // m_images, not copied: a copy would point into this local, which ends with the loop pass.
        kept.image.source.pixels = kept.pixels.data();
        kept.image.source.stride = row_bytes;
        m_images.push_back(std::move(kept));
        const RECTANGLE device = DeviceRect(m_images.back().image);
        DrawImage(m_images.back().image, device);
        redrawn = Union(redrawn, device);
    }
    return redrawn;
}

// Null when no picture is kept. The pointer is into m_images, so it holds only until Present or
// PresentImages changes that list.
const PORT_SCALED_IMAGE* CScaledClient::LastImage() const
{
    return m_images.empty() ? nullptr : &m_images.back().image;
}

RECTANGLE CScaledClient::DeviceRect(const PORT_SCALED_IMAGE& image) const
{
    // Where the picture was drawn whole up to an edge, that edge is the picture's own.
    const RECTANGLE picture = m_scale.PictureToDevice(image.dest);
    // Where the shown part is cut inside the picture, the cut follows the surface's edges and so
    // meets the surface's pixels exactly.
    RECTANGLE device = m_scale.EdgesToDevice(image.shown);
    if (image.shown.left == image.dest.left)
        device.left = picture.left;
    if (image.shown.top == image.dest.top)
        device.top = picture.top;
    if (image.shown.right == image.dest.right)
        device.right = picture.right;
    if (image.shown.bottom == image.dest.bottom)
        device.bottom = picture.bottom;
    return Intersect(Intersect(device, picture), {0, 0, m_width, m_height});
}

void CScaledClient::DrawSurface(const CSurface* surface, const RECTANGLE& area)
{
    if (area.IsEmpty())
        return;
    const int width = area.Width();
    // The logical column of each device column; past the surface, -1 for the fill.
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
    {
        const int column = m_scale.ToLogical(area.left + x);
        columns[x] = surface != nullptr && column < surface->Width() ? column : -1;
    }
    // Neither a real row nor the -1 of the fill, so the first row is always drawn and `previous`
    // is set before it is copied from.
    int previous_row = -2;
    const std::uint32_t* previous = nullptr;
    for (int y = area.top; y < area.bottom; ++y)
    {
        std::uint32_t* out = m_pixels.data() + static_cast<std::size_t>(y) * m_width + area.left;
        const int logical = m_scale.ToLogical(y);
        const int row = surface != nullptr && logical < surface->Height() ? logical : -1;
        // Enlarging repeats rows: at scale 1.5, device rows 3 and 4 both show logical row 2, so
        // the second is a plain copy.
        if (row == previous_row)
        {
            std::memcpy(out, previous, static_cast<std::size_t>(width) * sizeof *out);
            continue;
        }
        for (int x = 0; x < width; ++x)
            out[x] =
                row >= 0 && columns[x] >= 0 ? ToDeviceColor(surface->At(columns[x], row)) : m_fill;
        previous_row = row;
        previous = out;
    }
}

void CScaledClient::DrawImage(const PORT_SCALED_IMAGE& image, const RECTANGLE& area)
{
    const RECTANGLE picture = m_scale.PictureToDevice(image.dest);
    const RECTANGLE part = Intersect(DeviceRect(image), area);
    if (part.IsEmpty())
        return;
    // Passes the whole picture's size, with the part relative to its corner, so that a partial
    // redraw matches the full picture.
    ScaleNearest(image.source, picture.Width(), picture.Height(),
                 {part.left - picture.left, part.top - picture.top, part.right - picture.left,
                  part.bottom - picture.top},
                 m_pixels.data() + static_cast<std::size_t>(part.top) * m_width + part.left,
                 static_cast<std::size_t>(m_width),
                 [](std::uint32_t word) { return ToDeviceColor(word & 0x00FFFFFFu); });
}
