// PNG output through libpng's simplified interface, which compresses by default.
#include "png_writer.h"

#include <png.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

// Packs the picture into one contiguous RGB array, top row first, and hands it to libpng in a
// single call, whose failure becomes an exception with the path and libpng's message.
void WritePng(const std::string& path, const CRgbImage& image)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(image.Width()) * image.Height() * 3);
    for (int y = 0; y < image.Height(); ++y)
    {
        for (int x = 0; x < image.Width(); ++x)
        {
            const RGB_PIXEL p = image.At(x, y);
            rgb.insert(rgb.end(), {p.red, p.green, p.blue});
        }
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width());
    png.height = static_cast<png_uint_32>(image.Height());
    png.format = PNG_FORMAT_RGB;
    // The second zero, the row stride, tells libpng that rows follow each other without padding,
    // as packed above.
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + path + ": " + png.message);
}
