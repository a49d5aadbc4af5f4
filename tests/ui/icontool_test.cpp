// The icon tool on the program's icon source: PNGs read back by libpng, .ico directory, errors.
#include "icon_source.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{

namespace fs = std::filesystem;

// A directory of this test's own: CTest runs the tests as parallel processes.
fs::path OutputDir()
{
    // The test info is null outside a running test, so this may be called only from a test's body.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(QUORLE_TEST_OUTPUT_DIR) / info->name();
    // Clears what an earlier run left, so that files found later were written by this run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Keeps a path with spaces as one argument in the shell's command line.
std::string Quoted(const fs::path& path)
{
    const std::string text = path.string();
    return "\"" + text + "\"";
}

// Runs the tool; returns its exit status and, in *output, what it wrote to stderr.
int RunTool(const std::string& arguments, const fs::path& dir, std::string* output)
{
    const fs::path log = dir / "stderr.txt";
    const std::string command = Quoted(QUORLE_ICONTOOL) + " " + arguments + " 2> " + Quoted(log);
    // Waits for the tool to end, so the log is complete when it is read. The form of a nonzero
    // status depends on the platform; the tests only compare it with 0.
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return status;
}

std::vector<std::uint8_t> ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector,
    // which the caller's size check catches.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads two bytes, low byte first: 28 01 gives 0x0128. Reading past the end throws, which fails
// the test.
unsigned U16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b.at(at) | b.at(at + 1) << 8;
}

// The low half comes first: bytes 28 00 01 00 give 0x00010028.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

// The path after --png is a prefix: the tool adds the size, and the loop builds the same names
// from the sizes in the source.
TEST(IconTool, PngImagesHaveTheSourcesPixels)
{
    const fs::path dir = OutputDir();
    std::string output;
    ASSERT_EQ(RunTool(Quoted(QUORLE_ICON_SOURCE) + " --png " + Quoted(dir / "icon"), dir, &output),
              0)
        << output;
    const ICON_SOURCE source = ReadIconSource(QUORLE_ICON_SOURCE);
    ASSERT_FALSE(source.images.empty());
    for (const ICON_SOURCE_IMAGE& expected : source.images)
    {
        const std::string name = "icon-" + std::to_string(expected.width) + "x" +
                                 std::to_string(expected.height) + ".png";
        SCOPED_TRACE(name);
        // libpng checks the chunks' CRCs and zlib the stream's Adler-32.
        png_image image{};
        // libpng's simplified API needs the version set and the other fields zero before reading
        // begins.
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / name).string().c_str()))
            << image.message;
        EXPECT_EQ(image.width, static_cast<png_uint_32>(expected.width));
        EXPECT_EQ(image.height, static_cast<png_uint_32>(expected.height));
        // Asks libpng to convert to 8-bit RGBA whatever the file stores. It must be set before
        // PNG_IMAGE_SIZE, which works out the buffer from the format, here 4 bytes a pixel.
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means rows packed without gaps, which the index computed below relies
        // on.
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
            << image.message;
        for (int y = 0; y < expected.height; ++y)
        {
            for (int x = 0; x < expected.width; ++x)
            {
                const std::uint32_t want = source.Pixel(expected, x, y); // 0xAABBGGRR
                const std::uint8_t* got =
                    &rgba[(static_cast<std::size_t>(y) * expected.width + x) * 4];
                ASSERT_EQ(got[3], want >> 24) << "(" << x << ", " << y << ")";
                // The colour under a transparent pixel is not compared, as it cannot be seen; only
                // its alpha counts.
                if (want >> 24 != 0)
                {
                    // Puts the bytes in the order of the wanted value: red 10, green 20, blue 30
                    // make 0x302010.
                    ASSERT_EQ(got[0] | got[1] << 8 | got[2] << 16,
                              static_cast<int>(want & 0xFFFFFF))
                        << "(" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST(IconTool, IcoDirectoryListsEveryImage)
{
    const fs::path dir = OutputDir();
    std::string output;
    const fs::path ico = dir / "icon.ico";
    ASSERT_EQ(RunTool(Quoted(QUORLE_ICON_SOURCE) + " --ico " + Quoted(ico), dir, &output), 0)
        << output;
    const ICON_SOURCE source = ReadIconSource(QUORLE_ICON_SOURCE);
    const std::vector<std::uint8_t> file = ReadFile(ico);
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(U16(file, 0), 0u);
    EXPECT_EQ(U16(file, 2), 1u); // an icon
    ASSERT_EQ(U16(file, 4), source.images.size());
    // The first image starts after the 6-byte header and 16 bytes for each entry: at 38 with two
    // images.
    std::size_t next = 6 + 16 * source.images.size();
    for (std::size_t i = 0; i < source.images.size(); ++i)
    {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        const std::size_t entry = 6 + 16 * i;
        const int width = source.images[i].width, height = source.images[i].height;
        // Width and height are one byte each in the entry, so these comparisons hold for sizes up
        // to 255.
        EXPECT_EQ(file.at(entry), width);
        EXPECT_EQ(file.at(entry + 1), height);
        EXPECT_EQ(file.at(entry + 2), 16); // colours
        // Colour planes, then bits per pixel.
        EXPECT_EQ(U16(file, entry + 4), 1u);
        EXPECT_EQ(U16(file, entry + 6), 4u);
        const std::uint32_t size = U32(file, entry + 8);
        const std::uint32_t offset = U32(file, entry + 12);
        // The images follow the directory back to back; each is a header, 16 colours,
        // 4-bit colour rows and 1-bit mask rows, both padded to 32 bits.
        EXPECT_EQ(offset, next);
        // Bytes for one pixel row, colours and mask together. At width 16 that is 8 + 4 = 12, so a
        // 16 x 16 image takes 40 + 64 + 12 * 16 = 296 bytes.
        const std::size_t rows = (width * 4 + 31) / 32 * 4 + (width + 31) / 32 * 4;
        EXPECT_EQ(size, 40 + 16 * 4 + rows * height);
        EXPECT_EQ(U32(file, offset), 40u);
        EXPECT_EQ(U32(file, offset + 4), static_cast<std::uint32_t>(width));
        // The height in an icon's bitmap header counts the colour rows and the mask rows together,
        // hence twice the image's.
        EXPECT_EQ(U32(file, offset + 8), static_cast<std::uint32_t>(2 * height));
        EXPECT_EQ(U16(file, offset + 14), 4u);
        next = offset + size;
    }
    // The last image must end the file, with nothing after it.
    EXPECT_EQ(next, file.size());
}

TEST(IconTool, MalformedSourcesAreReportedWithTheirLine)
{
    const std::string palette = []
    {
        std::ostringstream out;
        for (int i = 0; i < 16; ++i)
            out << "color " << std::hex << i << " 102030\n";
        return out.str();
    }();
    // Each message is looked for as a part of the tool's output. Errors that show only at the end
    // of the source, such as a missing image, are expected without a line number.
    const struct
    {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"row too short", palette + "image 2 2\n00\n0\n", ":19: row of 1 pixels, expected 2"},
        {"bad pixel", palette + "image 2 1\n0g\n", ":18: bad pixel 'g'"},
        {"too few rows", palette + "image 2 2\n00\n", "the last image has too few rows"},
        {"palette entry unset", "color 0 000000\nimage 1 1\n0\n", "palette entry 1 is not set"},
        {"bad colour", palette + "color 3 12345\n", ":17: expected 'color I RRGGBB'"},
        {"image too large", palette + "image 300 1\n", ":17: expected 'image W H' with sizes"},
        {"unknown line", palette + "frame 1\n", ":17: unknown line 'frame 1'"},
        {"no image", palette, "no image"},
    };
    const fs::path dir = OutputDir();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path src = dir / "bad.txt";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the tool runs.
        std::ofstream(src) << c.text;
        std::string output;
        EXPECT_NE(RunTool(Quoted(src) + " --ico " + Quoted(dir / "bad.ico"), dir, &output), 0);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // A refused source must leave no icon behind. The cases share this path, so a file left by
        // one would fail the later ones too.
        EXPECT_FALSE(fs::exists(dir / "bad.ico"));
    }
}

} // namespace
