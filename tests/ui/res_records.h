// A .res image taken apart into its entries and put back together, to build damaged copies.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One entry with an ordinal type and name (all the program's resources are numbered).
struct RES_RECORD
{
    std::uint16_t type = 0;
    std::uint16_t name = 0;
    std::vector<std::uint8_t> header; // from DataSize to the end of the header
    std::vector<std::uint8_t> data;
    std::optional<std::uint32_t> stated_data_size; // written instead of data.size()
    std::size_t offset = 0;                        // of the header in the image it came from
    std::size_t data_offset = 0;                   // of the data in that image

    // As the loader's messages name it, e.g. "DIALOG 102".
    std::string Label() const;
};

// Splits an image, the leading empty entry included; throws on anything unexpected.
std::vector<RES_RECORD> SplitRes(std::span<const std::uint8_t> image);
// Joins records, rewriting each DataSize (from its data unless stated) and padding to 32 bits.
std::vector<std::uint8_t> JoinRes(const std::vector<RES_RECORD>& records);
// A record with a plain 32-byte header (Japanese language).
RES_RECORD MakeRecord(std::uint16_t type, std::uint16_t name, std::vector<std::uint8_t> data);
// An image of the leading empty entry and the given records.
std::vector<std::uint8_t> MakeRes(const std::vector<RES_RECORD>& records);

void PutU16(std::vector<std::uint8_t>* bytes, std::size_t offset, std::uint16_t value);
void PutU32(std::vector<std::uint8_t>* bytes, std::size_t offset, std::uint32_t value);
void AppendU16(std::vector<std::uint8_t>* bytes, std::uint16_t value);
void AppendU32(std::vector<std::uint8_t>* bytes, std::uint32_t value);
// UTF-16 code units, NUL-terminated.
void AppendUtf16z(std::vector<std::uint8_t>* bytes, const std::vector<std::uint16_t>& units);
// The offset of a UTF-16 string (ASCII text) in bytes; throws when absent.
std::size_t FindUtf16(const std::vector<std::uint8_t>& bytes, const std::string& ascii);
