// Saving a picture as a compressed PNG file through libpng.
#pragma once

#include "rgb_image.h"

#include <string>

// 8-bit RGB. Throws std::runtime_error, with libpng's reason, when the file cannot be written.
void WritePng(const std::string& path, const CRgbImage& image);
