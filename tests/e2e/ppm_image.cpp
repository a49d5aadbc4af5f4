// A P6 file: "P6", width, height and 255 as text separated by white space, one white-space
// byte, then the pixels as RGB bytes, row by row.
#include "ppm_image.h"

#include <fstream>
#include <stdexcept>
#include <vector>

CRgbImage ReadPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, levels = 0;
    in >> magic >> width >> height >> levels;
    if (!in || magic != "P6" || width <= 0 || height <= 0 || levels != 255)
        throw std::runtime_error(path + " is not a P6 picture of 255 levels");
    in.get();
    std::vector<char> bytes(static_cast<std::size_t>(width) * height * 3);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error(path + " ends before its " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels");
    CRgbImage image(width, height);
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3)
            image.Set(x, y, {p[0], p[1], p[2]});
    return image;
}
