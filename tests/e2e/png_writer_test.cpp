// The screenshot writer: known check values, and a file that reads back to its pixels.
#include "png_writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
std::span<const std::uint8_t> Bytes(const char* text)
{
    return {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)};
}

std::uint32_t BigEndian32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<std::uint8_t>(s[at + i]);
    return v;
}

// Reads back what EncodePng writes: chunks with their CRCs, then the stored deflate blocks.
CRgbImage Decode(const std::string& png)
{
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    int width = 0, height = 0;
    std::string zlib;
    for (std::size_t at = 8; at < png.size();)
    {
        const std::uint32_t length = BigEndian32(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        const std::string typed = png.substr(at + 4, 4 + length);
        EXPECT_EQ(BigEndian32(png, at + 8 + length),
                  Crc32({reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()}))
            << type;
        if (type == "IHDR")
        {
            width = static_cast<int>(BigEndian32(data, 0));
            height = static_cast<int>(BigEndian32(data, 4));
            EXPECT_EQ(data.substr(8), std::string("\x08\x02\x00\x00\x00", 5));
        }
        else if (type == "IDAT")
            zlib += data;
        at += 12 + length;
    }
    EXPECT_EQ((static_cast<std::uint8_t>(zlib[0]) << 8 | static_cast<std::uint8_t>(zlib[1])) % 31,
              0);
    std::string raw;
    std::size_t at = 2;
    for (bool last = false; !last;)
    {
        last = zlib[at] & 1;
        EXPECT_EQ(zlib[at] & 6, 0) << "not a stored block";
        const unsigned length =
            static_cast<std::uint8_t>(zlib[at + 1]) | static_cast<std::uint8_t>(zlib[at + 2]) << 8;
        const unsigned check =
            static_cast<std::uint8_t>(zlib[at + 3]) | static_cast<std::uint8_t>(zlib[at + 4]) << 8;
        EXPECT_EQ(length ^ check, 0xFFFFu);
        raw += zlib.substr(at + 5, length);
        at += 5 + length;
    }
    EXPECT_EQ(BigEndian32(zlib, at),
              Adler32({reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()}));
    CRgbImage image(width, height);
    const std::size_t row = 1 + 3 * static_cast<std::size_t>(width);
    EXPECT_EQ(raw.size(), row * height);
    for (int y = 0; y < height && raw.size() == row * height; ++y)
    {
        EXPECT_EQ(raw[y * row], 0) << "filter of row " << y;
        for (int x = 0; x < width; ++x)
        {
            const char* p = &raw[y * row + 1 + 3 * x];
            image.Set(x, y,
                      {static_cast<std::uint8_t>(p[0]), static_cast<std::uint8_t>(p[1]),
                       static_cast<std::uint8_t>(p[2])});
        }
    }
    return image;
}

TEST(PngWriter, ChecksumsMatchPublishedValues)
{
    // Every PNG ends in IEND with this CRC; "Wikipedia" is Adler-32's usual worked example.
    EXPECT_EQ(Crc32(Bytes("IEND")), 0xAE426082u);
    EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Adler32(Bytes("Wikipedia")), 0x11E60398u);
    EXPECT_EQ(Adler32(Bytes("")), 1u);
}

TEST(PngWriter, PixelsReadBackAcrossSeveralStoredBlocks)
{
    // 200 x 150 RGB is 90,150 bytes of rows: two stored blocks, the second partial.
    CRgbImage image(200, 150);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.Set(x, y,
                      {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                       static_cast<std::uint8_t>(x * y)});
    const CRgbImage back = Decode(EncodePng(image));
    ASSERT_EQ(back.Width(), 200);
    ASSERT_EQ(back.Height(), 150);
    EXPECT_TRUE(CompareAt(back, 0, 0, image).empty()) << CompareAt(back, 0, 0, image).first;
}
} // namespace
