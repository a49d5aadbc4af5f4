// Writing a picture as PNG without an image library: stored deflate blocks, no compression.
#pragma once

#include "rgb_image.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);
std::uint32_t Adler32(std::span<const std::uint8_t> data);

// The complete file: 8-bit RGB, no interlace, filter type 0 on every row.
std::string EncodePng(const CRgbImage& image);
// Throws std::runtime_error when the file cannot be written.
void WritePng(const std::string& path, const CRgbImage& image);
