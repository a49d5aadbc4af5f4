// PNG encoding: IHDR, one IDAT holding a zlib stream of stored blocks, IEND.
#include "png_writer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace
{
// A stored deflate block holds at most 65535 bytes (its length field is 16 bits).
constexpr std::size_t STORED_BLOCK_MAX = 65535;

std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n)
    {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void PutBigEndian32(std::string* out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void PutChunk(std::string* out, const char type[4], const std::string& data)
{
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out->append(typed);
    PutBigEndian32(out, Crc32(Bytes(typed)));
}
} // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc)
{
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    crc = ~crc;
    for (std::uint8_t b : data)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t Adler32(std::span<const std::uint8_t> data)
{
    constexpr std::uint32_t MOD = 65521;
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data)
    {
        a = (a + byte) % MOD;
        b = (b + a) % MOD;
    }
    return b << 16 | a;
}

std::string EncodePng(const CRgbImage& image)
{
    std::string raw;
    raw.reserve(static_cast<std::size_t>(image.Height()) * (1 + 3 * image.Width()));
    for (int y = 0; y < image.Height(); ++y)
    {
        raw.push_back(0); // filter type None
        for (int x = 0; x < image.Width(); ++x)
        {
            const RGB_PIXEL p = image.At(x, y);
            raw.push_back(static_cast<char>(p.red));
            raw.push_back(static_cast<char>(p.green));
            raw.push_back(static_cast<char>(p.blue));
        }
    }

    // zlib header: deflate with a 32 KiB window (0x78), no dictionary, and a check value
    // that makes the 16-bit header a multiple of 31 (0x01).
    std::string zlib = {'\x78', '\x01'};
    std::size_t offset = 0;
    do
    {
        const std::size_t length = std::min(STORED_BLOCK_MAX, raw.size() - offset);
        const bool last = offset + length == raw.size();
        zlib.push_back(last ? 1 : 0); // BFINAL, BTYPE 00 (stored)
        zlib.push_back(static_cast<char>(length & 0xFF));
        zlib.push_back(static_cast<char>(length >> 8));
        zlib.push_back(static_cast<char>(~length & 0xFF));
        zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
        zlib.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    PutBigEndian32(&zlib, Adler32(Bytes(raw)));

    std::string header;
    PutBigEndian32(&header, static_cast<std::uint32_t>(image.Width()));
    PutBigEndian32(&header, static_cast<std::uint32_t>(image.Height()));
    header +=
        {'\x08', '\x02', '\x00', '\x00', '\x00'}; // 8 bits, RGB, deflate, filter 0, no interlace

    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", zlib);
    PutChunk(&png, "IEND", "");
    return png;
}

void WritePng(const std::string& path, const CRgbImage& image)
{
    const std::string png = EncodePng(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}
