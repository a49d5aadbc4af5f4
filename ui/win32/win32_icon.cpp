// Building a Win32 icon from an ICON_IMAGE: a 32-bit colour bitmap with alpha plus its AND mask.
#include "ui/win32/win32_icon.h"

#include "ui/port/nearest_scale.h"

#include <cstdint>
#include <vector>

HICON CreateIconFromImage(const ICON_IMAGE& image, int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        width = image.width;
        height = image.height;
    }
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return nullptr;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top to bottom, as the image holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (color == nullptr)
        return nullptr;

    // Monochrome bitmap rows are padded to 16 bits; a set bit lets the screen show through.
    const int mask_stride = (width + 15) / 16 * 2;
    std::vector<BYTE> mask_bits(static_cast<std::size_t>(mask_stride) * height, 0);
    auto* out = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t abgr =
                image.pixels[static_cast<std::size_t>(NearestSource(y, image.height, height)) *
                                 image.width +
                             NearestSource(x, image.width, width)];
            const std::uint32_t alpha = abgr >> 24;
            // Transparent pixels stay black: the colour is XORed onto the screen under the mask.
            out[static_cast<std::size_t>(y) * width + x] =
                alpha == 0
                    ? 0
                    : alpha << 24 | (abgr & 0xFF) << 16 | (abgr & 0xFF00) | (abgr >> 16 & 0xFF);
            if (alpha == 0)
                mask_bits[static_cast<std::size_t>(y) * mask_stride + x / 8] |=
                    static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    HBITMAP mask = CreateBitmap(width, height, 1, 1, mask_bits.data());

    ICONINFO icon_info{};
    icon_info.fIcon = TRUE;
    icon_info.hbmMask = mask;
    icon_info.hbmColor = color;
    HICON icon = mask != nullptr ? CreateIconIndirect(&icon_info) : nullptr;
    if (mask != nullptr)
        DeleteObject(mask);
    DeleteObject(color);
    return icon;
}
