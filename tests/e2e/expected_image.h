// What the dialog should show, computed in this process by the same core the program links.
#pragma once

#include "rgb_image.h"

// The image's top-left corner in the client area, and the margin kept right of and below it.
constexpr int IMAGE_LEFT = 120;
constexpr int IMAGE_TOP = 10;
constexpr int IMAGE_MARGIN = 10;

enum FRAME_CONTENT
{
    FRAME_GRADIENT, // the frame buffer at start
    FRAME_SPHERE,   // after a Render
};

const char* Describe(FRAME_CONTENT content);

// Side N of the square image in a client area of this size.
int ImageSide(int client_width, int client_height);

// The frame buffer holding `content`, scaled to side x side by nearest neighbour.
CRgbImage ExpectedImage(FRAME_CONTENT content, int side);
