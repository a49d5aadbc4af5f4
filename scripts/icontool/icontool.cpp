// Build tool: turns an icon's text source into a Windows .ico file and PNG images.

// Usage: icontool SOURCE [--ico OUT.ico] [--png PREFIX]
//   --png writes PREFIX-WxH.png for every image of the source.
//
// Source format: '#' starts a comment line; "color I RRGGBB" sets palette entry I (one hex
// digit; all 16 must be set); "image W H" is followed by H rows of W characters, top row
// first, each a palette index in hex or '.' for a transparent pixel.
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Tied to the 4-bit pixels and the single hex digit of the source; IconDib packs two indices into
// a byte.
constexpr int PALETTE_SIZE = 16;
constexpr int MAX_SIDE = 256; // the largest size an icon directory entry can express
// Outside the indices 0 to 15, so it must be tested for before a pixel is used to look up the
// palette.
constexpr int TRANSPARENT_PIXEL = -1;

// Once ReadSource returns, `pixels` holds exactly width · height entries, which the writers rely
// on when they index y · width + x.
struct SOURCE_IMAGE
{
    int width = 0;
    int height = 0;
    std::vector<int> pixels; // palette indices or TRANSPARENT_PIXEL, rows top to bottom
};

// One palette serves all the images, which hold indices and not colours.
struct ICON_SOURCE
{
    std::array<std::uint32_t, PALETTE_SIZE> palette{}; // 0xRRGGBB
    std::vector<SOURCE_IMAGE> images;
};

// Leaves by an exception that main turns into a message and exit status 1; `where` is the path,
// with the line number when one line is to blame.
[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw std::runtime_error(where + ": " + what);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads line by line in two states: while open_image is set a line is a row of pixels, otherwise
// it starts with a keyword. What concerns the source as a whole is checked after the last line.
ICON_SOURCE ReadSource(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        Fail(path, "cannot open");
    ICON_SOURCE source;
    std::array<bool, PALETTE_SIZE> have_color{};
    // Points into source.images, whose elements may move when it grows. An image is added only
    // while this is null, and the pointer is then set to the new element.
    SOURCE_IMAGE* open_image = nullptr;
    std::string line;
    int line_number = 0;
    while (std::getline(in, line))
    {
        ++line_number;
        const std::string where = path + ":" + std::to_string(line_number);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Comes before the row test, so comments and blank lines may also stand between the rows
        // of an image.
        if (line.empty() || line[0] == '#')
            continue;
        if (open_image != nullptr)
        {
            // With full rows only, the pixel count grows by the width each time and meets width ·
            // height exactly, which is what closes the image below.
            if (static_cast<int>(line.size()) != open_image->width)
                Fail(where, "row of " + std::to_string(line.size()) + " pixels, expected " +
                                std::to_string(open_image->width));
            for (char c : line)
            {
                const int index = c == '.' ? TRANSPARENT_PIXEL : HexDigit(c);
                // HexDigit's -1 for a bad character equals TRANSPARENT_PIXEL, so the character
                // itself must be compared with '.' to tell them apart.
                if (c != '.' && index < 0)
                    Fail(where, std::string("bad pixel '") + c + "'");
                open_image->pixels.push_back(index);
            }
            if (static_cast<int>(open_image->pixels.size()) ==
                open_image->width * open_image->height)
                open_image = nullptr;
            continue;
        }
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "color")
        {
            std::string index_text, rgb_text;
            words >> index_text >> rgb_text;
            const int index = index_text.size() == 1 ? HexDigit(index_text[0]) : -1;
            std::uint32_t rgb = 0;
            bool rgb_ok = rgb_text.size() == 6;
            for (char c : rgb_text)
            {
                rgb_ok = rgb_ok && HexDigit(c) >= 0;
                // Each digit moves the earlier ones up four bits, so "FFE67F" becomes 0xFFE67F. A
                // bad digit adds 15 here, but rgb_ok is then false and the value is not used.
                rgb = rgb << 4 | static_cast<std::uint32_t>(HexDigit(c) & 0xF);
            }
            if (index < 0 || !rgb_ok)
                Fail(where, "expected 'color I RRGGBB'");
            // A repeated entry replaces the earlier one, and a colour may follow the images that
            // use it, since they are resolved only on output.
            source.palette[index] = rgb;
            have_color[index] = true;
        }
        else if (keyword == "image")
        {
            SOURCE_IMAGE image;
            // The upper bound also keeps width · height at 65536 or less, well within int.
            if (!(words >> image.width >> image.height) || image.width < 1 ||
                image.width > MAX_SIDE || image.height < 1 || image.height > MAX_SIDE)
                Fail(where, "expected 'image W H' with sizes 1 to 256");
            source.images.push_back(image);
            open_image = &source.images.back();
        }
        else
        {
            Fail(where, "unknown line '" + line + "'");
        }
    }
    // Still set when the file ended inside an image.
    if (open_image != nullptr)
        Fail(path, "the last image has too few rows");
    for (int i = 0; i < PALETTE_SIZE; ++i)
        if (!have_color[i])
            Fail(path, "palette entry " + std::to_string(i) + " is not set");
    if (source.images.empty())
        Fail(path, "no image");
    return source;
}

void PutU8(std::vector<std::uint8_t>* out, unsigned value)
{
    out->push_back(static_cast<std::uint8_t>(value));
}

void PutU16LE(std::vector<std::uint8_t>* out, unsigned value)
{
    PutU8(out, value & 0xFF);
    PutU8(out, value >> 8 & 0xFF);
}

// Low half first, and low byte first within each half: 0x00010203 is written as 03 02 01 00.
void PutU32LE(std::vector<std::uint8_t>* out, std::uint32_t value)
{
    PutU16LE(out, value & 0xFFFF);
    PutU16LE(out, value >> 16);
}

// Rows of DIBs are padded to whole 32-bit words.
int RowBytes(int width, int bits_per_pixel)
{
    // Rounds the bits up to words, then counts four bytes a word: 17 pixels of 4 bits are 68 bits,
    // (68 + 31) / 32 = 3 words, 12 bytes.
    return (width * bits_per_pixel + 31) / 32 * 4;
}

// A 4-bit DIB as an icon resource holds it: header with doubled height (colour rows and
// mask rows), palette, colour rows and then AND-mask rows, both bottom-up.
std::vector<std::uint8_t> IconDib(const ICON_SOURCE& source, const SOURCE_IMAGE& image)
{
    // For a 32 × 32 image the rows take 16 and 4 bytes, so the DIB has 40 + 64 + 20 · 32 = 744
    // bytes.
    const int color_row = RowBytes(image.width, 4);
    const int mask_row = RowBytes(image.width, 1);
    std::vector<std::uint8_t> dib;
    PutU32LE(&dib, 40); // BITMAPINFOHEADER
    PutU32LE(&dib, static_cast<std::uint32_t>(image.width));
    PutU32LE(&dib, static_cast<std::uint32_t>(image.height * 2));
    PutU16LE(&dib, 1); // planes
    PutU16LE(&dib, 4); // bits per pixel
    PutU32LE(&dib, 0); // uncompressed
    PutU32LE(&dib, static_cast<std::uint32_t>((color_row + mask_row) * image.height));
    PutU32LE(&dib, 0);
    PutU32LE(&dib, 0);
    PutU32LE(&dib, 0); // all 16 palette entries used
    PutU32LE(&dib, 0);
    for (std::uint32_t rgb : source.palette)
    {
        // A DIB palette entry is blue, green, red and a reserved zero, the reverse of the 0xRRGGBB
        // order.
        PutU8(&dib, rgb & 0xFF);
        PutU8(&dib, rgb >> 8 & 0xFF);
        PutU8(&dib, rgb >> 16 & 0xFF);
        PutU8(&dib, 0);
    }
    for (int y = image.height - 1; y >= 0; --y)
    {
        // Starts as zeros because pixels are merged in with OR, and the padding at the end must be
        // written too.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(color_row), 0);
        for (int x = 0; x < image.width; ++x)
        {
            // Transparent pixels are black in the colour bitmap, so that AND then XOR
            // leaves the screen unchanged.
            const int index = image.pixels[y * image.width + x];
            const unsigned nibble = index == TRANSPARENT_PIXEL ? 0 : static_cast<unsigned>(index);
            // The left pixel of a pair takes the high four bits: indices A and 3 give the byte
            // 0xA3.
            row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? nibble << 4 : nibble);
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    for (int y = image.height - 1; y >= 0; --y)
    {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(mask_row), 0);
        // A set bit keeps the screen, and the leftmost pixel is the highest bit: x = 10 sets 0x80
        // >> 2 = 0x20 in byte 1.
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[y * image.width + x] == TRANSPARENT_PIXEL)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        dib.insert(dib.end(), row.begin(), row.end());
    }
    return dib;
}

// Builds the DIBs first, because the directory that precedes them in the file states the size and
// offset of each.
std::vector<std::uint8_t> IcoFile(const ICON_SOURCE& source)
{
    std::vector<std::vector<std::uint8_t>> dibs;
    for (const SOURCE_IMAGE& image : source.images)
        dibs.push_back(IconDib(source, image));
    std::vector<std::uint8_t> file;
    PutU16LE(&file, 0);
    PutU16LE(&file, 1); // an icon, not a cursor
    PutU16LE(&file, static_cast<unsigned>(dibs.size()));
    // The first DIB follows the 6-byte header and the 16-byte directory entries: with two images
    // it starts at 38, and if it has 744 bytes the second starts at 782.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(dibs.size());
    for (std::size_t i = 0; i < dibs.size(); ++i)
    {
        // A side of 256 is written as 0.
        PutU8(&file, source.images[i].width & 0xFF);
        PutU8(&file, source.images[i].height & 0xFF);
        PutU8(&file, PALETTE_SIZE);
        PutU8(&file, 0);
        PutU16LE(&file, 1); // planes
        PutU16LE(&file, 4); // bits per pixel
        PutU32LE(&file, static_cast<std::uint32_t>(dibs[i].size()));
        PutU32LE(&file, offset);
        offset += static_cast<std::uint32_t>(dibs[i].size());
    }
    // Must keep the order of the directory loop, whose offsets assume it.
    for (const std::vector<std::uint8_t>& dib : dibs)
        file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, so that an error in flushing the last bytes is noticed; a failed
    // open or write leaves the stream failed as well and is caught by the same test.
    out.close();
    if (!out)
        Fail(path, "cannot write");
}

// An 8-bit RGBA PNG, compressed by libpng; transparent pixels are black with alpha 0.
void WritePng(const std::string& path, const ICON_SOURCE& source, const SOURCE_IMAGE& image)
{
    std::vector<std::uint8_t> rgba;
    rgba.reserve(image.pixels.size() * 4);
    for (int index : image.pixels)
    {
        const bool transparent = index == TRANSPARENT_PIXEL;
        // The transparent case must not reach the palette, where its -1 would index before the
        // array.
        const std::uint32_t rgb = transparent ? 0 : source.palette[index];
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(rgb >> 16 & 0xFF),
                                 static_cast<std::uint8_t>(rgb >> 8 & 0xFF),
                                 static_cast<std::uint8_t>(rgb & 0xFF),
                                 static_cast<std::uint8_t>(transparent ? 0x00 : 0xFF)});
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The stride 0 tells libpng that rows are packed without gaps, top row first, as the loop
    // above lays them out; the 0 before the data asks for no conversion to 8 bits, and no colour
    // map is passed.
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr))
        Fail(path, png.message);
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        if (argc < 2)
            throw std::runtime_error("usage: icontool SOURCE [--ico OUT.ico] [--png PREFIX]");
        // The whole source is read and checked before an output is opened, so a bad source leaves
        // existing files as they were.
        const ICON_SOURCE source = ReadSource(argv[1]);
        // Options are taken in pairs and carried out as they are met, so files written for earlier
        // options remain when a later one is refused.
        for (int i = 2; i < argc; i += 2)
        {
            const std::string option = argv[i];
            if (i + 1 >= argc || (option != "--ico" && option != "--png"))
                throw std::runtime_error("unknown or incomplete option '" + option + "'");
            const std::string target = argv[i + 1];
            if (option == "--ico")
                WriteFile(target, IcoFile(source));
            else
                for (const SOURCE_IMAGE& image : source.images)
                    WritePng(target + "-" + std::to_string(image.width) + "x" +
                                 std::to_string(image.height) + ".png",
                             source, image);
        }
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "icontool: %s\n", e.what());
        return 1;
    }
}
