// Nearest-neighbour scaling by integer arithmetic: the one rule by which a source image is
// stretched, into the client surface by the framework and onto the screen by a port that
// shows the client at a scale of its own.
#pragma once

#include "ui/port/geometry.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Pixels of 4 bytes (red, green, blue, one unused), rows top to bottom `stride` bytes apart.
struct SOURCE_IMAGE
{
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
};

// The source column (or row) that destination column `i` shows when `source` columns are
// stretched over `dest`: i × source / dest, rounded down.
constexpr int NearestSource(int i, int source, int dest)
{
    return static_cast<int>(static_cast<std::int64_t>(i) * source / dest);
}

// A source pixel as one word: red in the low byte, then green, blue and the unused byte.
inline std::uint32_t SourceWord(const std::uint8_t* pixel)
{
    std::uint32_t word;
    std::memcpy(&word, pixel, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap32(word);
    return word;
}

// Writes `part` of `source` stretched to dest_width × dest_height (`part` in destination
// coordinates, inside that size), its top-left pixel at `out` and its rows `out_stride`
// pixels apart; each pixel is convert(SourceWord(source pixel)), whose unused byte the
// conversion drops.
template <class PIXEL, class CONVERT>
void ScaleNearest(const SOURCE_IMAGE& source, int dest_width, int dest_height,
                  const RECTANGLE& part, PIXEL* out, std::size_t out_stride, CONVERT convert)
{
    if (part.IsEmpty() || source.pixels == nullptr || source.width <= 0 || source.height <= 0)
        return;
    const auto width = static_cast<std::size_t>(part.Width());
    // Columns one to one read the source straight along, which the compiler vectorises;
    // otherwise each column's source is the same on every row and is worked out once.
    const bool same_columns = dest_width == source.width;
    std::vector<std::size_t> offsets;
    if (!same_columns)
    {
        offsets.resize(width);
        for (std::size_t x = 0; x < width; ++x)
            offsets[x] = 4 * static_cast<std::size_t>(NearestSource(part.left + static_cast<int>(x),
                                                                    source.width, dest_width));
    }
    int previous_row = -1;
    const PIXEL* previous = nullptr;
    for (int y = part.top; y < part.bottom; ++y, out += out_stride)
    {
        const int row = NearestSource(y, source.height, dest_height);
        // An enlarged row repeats the one above it.
        if (row == previous_row)
        {
            std::memcpy(out, previous, width * sizeof(PIXEL));
            continue;
        }
        const std::uint8_t* line = source.pixels + static_cast<std::size_t>(row) * source.stride;
        if (same_columns)
        {
            const std::uint8_t* p = line + 4 * static_cast<std::size_t>(part.left);
            for (std::size_t x = 0; x < width; ++x)
                out[x] = convert(SourceWord(p + 4 * x));
        }
        else
        {
            for (std::size_t x = 0; x < width; ++x)
                out[x] = convert(SourceWord(line + offsets[x]));
        }
        previous_row = row;
        previous = out;
    }
}
