// Reads an icon's text source for the tests: "color I RRGGBB", "image W H" and rows.
#include "icon_source.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

// Turns an icon's text source into a palette and images of palette indices, and gives the colour
// of single pixels from them. ReadIconSource works line by line: an "image" line sets how many
// rows must follow, and until that count reaches zero the lines are taken as rows of the image
// added last. Pixel goes from position to index to palette colour.
std::uint32_t ICON_SOURCE::Pixel(const ICON_SOURCE_IMAGE& image, int x, int y) const
{
    const int index = image.indices.at(static_cast<std::size_t>(y * image.width + x));
    if (index < 0)
        return 0;
    const std::uint32_t rgb = palette.at(static_cast<std::size_t>(index));
    // Swaps red and blue and makes the pixel opaque: 0x102030 becomes 0xFF302010.
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16;
}

ICON_SOURCE ReadIconSource(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    ICON_SOURCE source;
    std::string line;
    int rows_left = 0;
    while (std::getline(in, line))
    {
        // Skipped before the row check, so blank and comment lines may stand between rows without
        // counting as rows.
        if (line.empty() || line[0] == '#')
            continue;
        if (rows_left > 0)
        {
            ICON_SOURCE_IMAGE& image = source.images.back();
            if (static_cast<int>(line.size()) != image.width)
                throw std::runtime_error("row of the wrong width: " + line);
            for (char c : line)
                image.indices.push_back(c == '.' ? -1 : std::stoi(std::string(1, c), nullptr, 16));
            --rows_left;
            continue;
        }
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "color")
        {
            std::string index, rgb;
            words >> index >> rgb;
            source.palette.at(std::stoul(index, nullptr, 16)) =
                static_cast<std::uint32_t>(std::stoul(rgb, nullptr, 16));
        }
        else if (keyword == "image")
        {
            ICON_SOURCE_IMAGE image;
            words >> image.width >> image.height;
            rows_left = image.height;
            source.images.push_back(image);
        }
        else
        {
            throw std::runtime_error("unexpected line: " + line);
        }
    }
    // A count above zero means that the text ended inside an image.
    if (rows_left != 0 || source.images.empty())
        throw std::runtime_error("incomplete icon source " + path);
    return source;
}
