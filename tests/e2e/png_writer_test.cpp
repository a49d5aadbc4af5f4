// The screenshot writer: files that libpng reads back to the same pixels, compressed.
#include "png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A file of this test's own: CTest runs the tests as parallel processes.
fs::path OutputFile()
{
    const fs::path dir = QUORLE_TEST_OUTPUT_DIR;
    fs::create_directories(dir);
    const fs::path file =
        dir / (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
    fs::remove(file);
    return file;
}

// Decoded by libpng, which checks the chunks' CRCs and the stream's Adler-32 on the way.
CRgbImage ReadPng(const fs::path& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw std::runtime_error(path.string() + ": " + png.message);
    EXPECT_EQ(png.format, static_cast<png_uint_32>(PNG_FORMAT_RGB)) << "not 8-bit RGB";
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr))
        throw std::runtime_error(path.string() + ": " + png.message);
    CRgbImage image(static_cast<int>(png.width), static_cast<int>(png.height));
    const std::uint8_t* p = rgb.data();
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x, p += 3)
            image.Set(x, y, {p[0], p[1], p[2]});
    return image;
}

void ExpectReadsBack(const fs::path& file, const CRgbImage& image)
{
    const CRgbImage back = ReadPng(file);
    ASSERT_EQ(back.Width(), image.Width());
    ASSERT_EQ(back.Height(), image.Height());
    const IMAGE_DIFF diff = CompareAt(back, 0, 0, image);
    EXPECT_TRUE(diff.empty()) << diff.mismatches << " pixels differ, first " << diff.first;
}

TEST(PngWriter, PixelsReadBack)
{
    // Every row different, so that each of the encoder's row filters meets real data.
    CRgbImage image(200, 150);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.Set(x, y,
                      {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                       static_cast<std::uint8_t>(x * y)});
    const fs::path file = OutputFile();
    WritePng(file, image);
    ExpectReadsBack(file, image);
}

TEST(PngWriter, FlatPictureIsCompressed)
{
    // A dialog's size, in flat areas like a screenshot's: a background and a square.
    CRgbImage image(571, 444);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.Set(x, y,
                      PIXEL_RECT{120, 10, 424, 424}.Contains(x, y) ? RGB_PIXEL{255, 230, 127}
                                                                   : RGB_PIXEL{240, 240, 240});
    const fs::path file = OutputFile();
    WritePng(file, image);
    ExpectReadsBack(file, image);
    // Uncompressed (stored) data is never smaller than the raw rows; deflate takes flat
    // areas to well under 1% of them, so a twentieth leaves room for any zlib level.
    const std::uintmax_t raw = 571u * 444u * 3u;
    EXPECT_LT(fs::file_size(file), raw / 20) << "raw rows " << raw << " bytes";
}

TEST(PngWriter, UnwritablePathThrowsNamingIt)
{
    const fs::path file = OutputFile().parent_path() / "no such directory" / "x.png";
    try
    {
        WritePng(file, CRgbImage(2, 2));
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(file));
}
} // namespace
