// The client area at the screen's scale: the framework's surface enlarged, and the pictures
// it stretched drawn again from their sources at the screen's own size.
#pragma once

#include "ui/port/port.h"

#include <cstdint>
#include <vector>

// Maps client (logical) pixels to device pixels at scale S: an edge at logical x lies at
// device round(x × S), and a picture of logical side n has device side round(n × S).
class CClientScale
{
public:
    explicit CClientScale(double scale = 1.0) : m_scale(scale > 0.0 ? scale : 1.0) {}
    double Factor() const { return m_scale; }
    int ToDevice(int logical) const;
    // The device rectangle of a picture: its corner mapped, its sides scaled.
    RECTANGLE PictureToDevice(const RECTANGLE& logical) const;
    // The device rectangle whose edges are the logical edges mapped.
    RECTANGLE EdgesToDevice(const RECTANGLE& logical) const;
    // The largest logical size that fits in `device` pixels.
    int ToLogical(int device) const;
    bool operator==(const CClientScale&) const = default;

private:
    double m_scale;
};

class CScaledClient
{
public:
    // Device pixels 0x00RRGGBB, rows top to bottom, Width() pixels a row.
    const std::uint32_t* Pixels() const { return m_pixels.data(); }
    std::uint32_t* Pixels() { return m_pixels.data(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const CClientScale& Scale() const { return m_scale; }

    // A new device size or scale: everything is drawn again from `surface` (which may
    // be null before the first present) and the pictures kept from earlier presents.
    void Resize(int device_width, int device_height, const CClientScale& scale,
                const CSurface* surface, std::uint32_t fill);
    // The framework presented `changed` of `surface`: pictures under it are dropped, since
    // the surface now has the last word there. Returns the device rectangle redrawn.
    RECTANGLE Present(const CSurface& surface, const RECTANGLE& changed);
    // Pictures that followed a present: kept (their sources copied) and drawn from their
    // sources. Returns the device rectangle redrawn.
    RECTANGLE PresentImages(const std::vector<PORT_SCALED_IMAGE>& images);
    // The picture kept last, or null.
    const PORT_SCALED_IMAGE* LastImage() const;
    // Where a kept picture shows on the device.
    RECTANGLE DeviceRect(const PORT_SCALED_IMAGE& image) const;

private:
    struct KEPT_IMAGE
    {
        PORT_SCALED_IMAGE image; // its source points into `pixels`
        std::vector<std::uint8_t> pixels;
    };

    // Device `area` from the surface, enlarged by the scale's edges.
    void DrawSurface(const CSurface* surface, const RECTANGLE& area);
    void DrawImage(const PORT_SCALED_IMAGE& image, const RECTANGLE& area);

    int m_width = 0;
    int m_height = 0;
    CClientScale m_scale;
    std::uint32_t m_fill = 0;
    std::vector<std::uint32_t> m_pixels;
    std::vector<KEPT_IMAGE> m_images;
};
