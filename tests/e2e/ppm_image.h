// Reading the binary PPM (P6) pictures that grim writes.
#pragma once

#include "rgb_image.h"

#include <string>

// 8-bit RGB. Throws std::runtime_error when the file is not a P6 picture of 255 levels.
CRgbImage ReadPpm(const std::string& path);
