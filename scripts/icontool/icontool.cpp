// Build tool: turns an icon's text source into a Windows .ico file and PNG images.

// Usage: icontool SOURCE [--ico OUT.ico] [--png PREFIX]
//   --png writes PREFIX-WxH.png for every image of the source.
//
// Source format: '#' starts a comment line; "color I RRGGBB" sets palette entry I (one hex
// digit; all 16 must be set); "image W H" is followed by H rows of W characters, top row
// first, each a palette index in hex or '.' for a transparent pixel.
#include <algorithm>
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

constexpr int PALETTE_SIZE = 16;
constexpr int MAX_SIDE = 256; // the largest size an icon directory entry can express
constexpr int TRANSPARENT_PIXEL = -1;

struct SOURCE_IMAGE
{
    int width = 0;
    int height = 0;
    std::vector<int> pixels; // palette indices or TRANSPARENT_PIXEL, rows top to bottom
};

struct ICON_SOURCE
{
    std::array<std::uint32_t, PALETTE_SIZE> palette{}; // 0xRRGGBB
    std::vector<SOURCE_IMAGE> images;
};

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

ICON_SOURCE ReadSource(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        Fail(path, "cannot open");
    ICON_SOURCE source;
    std::array<bool, PALETTE_SIZE> have_color{};
    SOURCE_IMAGE* open_image = nullptr;
    std::string line;
    int line_number = 0;
    while (std::getline(in, line))
    {
        ++line_number;
        const std::string where = path + ":" + std::to_string(line_number);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (open_image != nullptr)
        {
            if (static_cast<int>(line.size()) != open_image->width)
                Fail(where, "row of " + std::to_string(line.size()) + " pixels, expected " +
                                std::to_string(open_image->width));
            for (char c : line)
            {
                const int index = c == '.' ? TRANSPARENT_PIXEL : HexDigit(c);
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
                rgb = rgb << 4 | static_cast<std::uint32_t>(HexDigit(c) & 0xF);
            }
            if (index < 0 || !rgb_ok)
                Fail(where, "expected 'color I RRGGBB'");
            source.palette[index] = rgb;
            have_color[index] = true;
        }
        else if (keyword == "image")
        {
            SOURCE_IMAGE image;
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

void PutU32LE(std::vector<std::uint8_t>* out, std::uint32_t value)
{
    PutU16LE(out, value & 0xFFFF);
    PutU16LE(out, value >> 16);
}

void PutU32BE(std::vector<std::uint8_t>* out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        PutU8(out, value >> shift & 0xFF);
}

// Rows of DIBs are padded to whole 32-bit words.
int RowBytes(int width, int bits_per_pixel)
{
    return (width * bits_per_pixel + 31) / 32 * 4;
}

// A 4-bit DIB as an icon resource holds it: header with doubled height (colour rows and
// mask rows), palette, colour rows and then AND-mask rows, both bottom-up.
std::vector<std::uint8_t> IconDib(const ICON_SOURCE& source, const SOURCE_IMAGE& image)
{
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
        PutU8(&dib, rgb & 0xFF);
        PutU8(&dib, rgb >> 8 & 0xFF);
        PutU8(&dib, rgb >> 16 & 0xFF);
        PutU8(&dib, 0);
    }
    for (int y = image.height - 1; y >= 0; --y)
    {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(color_row), 0);
        for (int x = 0; x < image.width; ++x)
        {
            // Transparent pixels are black in the colour bitmap, so that AND then XOR
            // leaves the screen unchanged.
            const int index = image.pixels[y * image.width + x];
            const unsigned nibble = index == TRANSPARENT_PIXEL ? 0 : static_cast<unsigned>(index);
            row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? nibble << 4 : nibble);
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    for (int y = image.height - 1; y >= 0; --y)
    {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(mask_row), 0);
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[y * image.width + x] == TRANSPARENT_PIXEL)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        dib.insert(dib.end(), row.begin(), row.end());
    }
    return dib;
}

std::vector<std::uint8_t> IcoFile(const ICON_SOURCE& source)
{
    std::vector<std::vector<std::uint8_t>> dibs;
    for (const SOURCE_IMAGE& image : source.images)
        dibs.push_back(IconDib(source, image));
    std::vector<std::uint8_t> file;
    PutU16LE(&file, 0);
    PutU16LE(&file, 1); // an icon, not a cursor
    PutU16LE(&file, static_cast<unsigned>(dibs.size()));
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
    for (const std::vector<std::uint8_t>& dib : dibs)
        file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data)
{
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void PutChunk(std::vector<std::uint8_t>* png, const char* type,
              const std::vector<std::uint8_t>& data)
{
    PutU32BE(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), data.begin(), data.end());
    PutU32BE(png, Crc32(png->data() + start, png->size() - start));
}

// An 8-bit RGBA PNG; the image data is a zlib stream of stored (uncompressed) blocks,
// which needs no compressor and is small enough at icon sizes.
std::vector<std::uint8_t> PngFile(const ICON_SOURCE& source, const SOURCE_IMAGE& image)
{
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < image.height; ++y)
    {
        PutU8(&raw, 0); // filter: none
        for (int x = 0; x < image.width; ++x)
        {
            const int index = image.pixels[y * image.width + x];
            const std::uint32_t rgb = index == TRANSPARENT_PIXEL ? 0 : source.palette[index];
            PutU32BE(&raw, rgb << 8 | (index == TRANSPARENT_PIXEL ? 0x00 : 0xFF));
        }
    }
    std::vector<std::uint8_t> zlib = {0x78, 0x01}; // deflate, 32 KiB window, no dictionary
    constexpr std::size_t MAX_STORED = 65535;
    std::size_t done = 0;
    do
    {
        const std::size_t size = std::min(MAX_STORED, raw.size() - done);
        const bool last = done + size == raw.size();
        PutU8(&zlib, last ? 1 : 0); // BFINAL, BTYPE 00 (stored)
        PutU16LE(&zlib, static_cast<unsigned>(size));
        PutU16LE(&zlib, static_cast<unsigned>(~size & 0xFFFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
                    raw.begin() + static_cast<std::ptrdiff_t>(done + size));
        done += size;
    } while (done < raw.size());
    PutU32BE(&zlib, Adler32(raw));

    std::vector<std::uint8_t> header;
    PutU32BE(&header, static_cast<std::uint32_t>(image.width));
    PutU32BE(&header, static_cast<std::uint32_t>(image.height));
    PutU8(&header, 8); // bits per channel
    PutU8(&header, 6); // RGBA
    PutU8(&header, 0); // deflate
    PutU8(&header, 0); // adaptive filtering
    PutU8(&header, 0); // not interlaced

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", zlib);
    PutChunk(&png, "IEND", {});
    return png;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        Fail(path, "cannot write");
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        if (argc < 2)
            throw std::runtime_error("usage: icontool SOURCE [--ico OUT.ico] [--png PREFIX]");
        const ICON_SOURCE source = ReadSource(argv[1]);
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
                    WriteFile(target + "-" + std::to_string(image.width) + "x" +
                                  std::to_string(image.height) + ".png",
                              PngFile(source, image));
        }
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "icontool: %s\n", e.what());
        return 1;
    }
}
