// A decoded icon image and the group of sizes an icon resource holds.
#pragma once

#include <cstdint>
#include <vector>

// One image of an icon, decoded: width × height pixels, rows top to bottom,
// each 0xAABBGGRR (alpha 0 where the AND mask is set, 255 elsewhere).
struct ICON_IMAGE
{
    int width = 0;
    int height = 0;
    int bit_count = 0; // of the stored image, e.g. 4 for 16 colours
    std::vector<std::uint32_t> pixels;
};

struct ICON_GROUP
{
    std::vector<ICON_IMAGE> images; // in the group's order
};
