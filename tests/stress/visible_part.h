// Checking the part of quorle's client area that the screen shows, wherever the window lies.
#pragma once

#include "expected_image.h"
#include "rgb_image.h"

// Differences of the part of a client area that the screen shows from `content` on `face`,
// right of the buttons' column: the client is `width` x `height` with its top-left corner at
// screen (`x0`, `y0`), and may reach past the screen's edges.
IMAGE_DIFF CheckVisiblePart(const CRgbImage& screen, int x0, int y0, int width, int height,
                            FRAME_CONTENT content, RGB_PIXEL face);
