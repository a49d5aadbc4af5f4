// Taking .res images apart and putting them back together for the loader's tests.
#include "res_records.h"

#include <algorithm>
#include <stdexcept>

namespace
{

// Reads a little-endian number. The bound is checked first, so a header cut short ends SplitRes
// with an exception.
std::uint32_t GetU32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    if (offset + 4 > bytes.size())
        throw std::runtime_error("read past the end at " + std::to_string(offset));
    // The bytes widen to int before the shifts. The top one is made unsigned first, because a byte
    // of 0x80 or more shifted by 24 does not fit a 32-bit int.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// Rounds up to a multiple of 4: 5 gives 8 / 4 * 4 = 8, and 8 gives 11 / 4 * 4 = 8, so an aligned
// value stays as it is.
std::size_t Align4(std::size_t n)
{
    return (n + 3) / 4 * 4;
}

} // namespace

// The damage tests search the loader's messages for this text, so its wording has to follow
// theirs.
std::string RES_RECORD::Label() const
{
    const std::string number = std::to_string(name);
    switch (type)
    {
    case 3:
        return "RT_ICON " + number;
    case 5:
        return "DIALOG " + number;
    case 6:
        return "STRINGTABLE block " + number;
    case 14:
        return "ICON group " + number;
    case 16:
        return "VERSIONINFO " + number;
    case 24:
        return "MANIFEST " + number;
    default:
        return "type " + std::to_string(type) + " " + number;
    }
}

std::vector<RES_RECORD> SplitRes(std::span<const std::uint8_t> image)
{
    std::vector<RES_RECORD> records;
    for (std::size_t offset = 0; offset < image.size();)
    {
        const std::uint32_t data_size = GetU32(image, offset);
        const std::uint32_t header_size = GetU32(image, offset + 4);
        const std::uint32_t type = GetU32(image, offset + 8);
        const std::uint32_t name = GetU32(image, offset + 12);
        // An ordinal is stored as the word 0xFFFF and then the number: FF FF 05 00 reads as
        // 0x0005FFFF, whose low half marks an ordinal and whose high half is type 5.
        if ((type & 0xFFFF) != 0xFFFF || (name & 0xFFFF) != 0xFFFF)
            throw std::runtime_error("a named resource at " + std::to_string(offset));
        // Checked before the header and data are copied, since the iterators below must stay
        // within the image.
        if (offset + header_size + data_size > image.size())
            throw std::runtime_error("an entry runs past the end at " + std::to_string(offset));
        RES_RECORD record;
        record.type = static_cast<std::uint16_t>(type >> 16);
        record.name = static_cast<std::uint16_t>(name >> 16);
        record.offset = offset;
        record.data_offset = offset + header_size;
        record.header.assign(image.begin() + offset, image.begin() + offset + header_size);
        record.data.assign(image.begin() + record.data_offset,
                           image.begin() + record.data_offset + data_size);
        records.push_back(std::move(record));
        // The last entry may come without its padding: offset then lands past the end and the loop
        // stops.
        offset = Align4(offset + header_size + data_size);
    }
    return records;
}

// Apart from DataSize a header goes out as the record holds it, so a header size changed by a test
// reaches the image. The records' offset and data_offset are not used, and may be stale after an
// edit.
std::vector<std::uint8_t> JoinRes(const std::vector<RES_RECORD>& records)
{
    std::vector<std::uint8_t> image;
    for (const RES_RECORD& record : records)
    {
        std::vector<std::uint8_t> header = record.header;
        PutU32(&header, 0,
               record.stated_data_size.value_or(static_cast<std::uint32_t>(record.data.size())));
        image.insert(image.end(), header.begin(), header.end());
        image.insert(image.end(), record.data.begin(), record.data.end());
        // The padding is counted from the start of the image, which keeps the next header on a
        // 4-byte boundary.
        image.resize(Align4(image.size()), 0);
    }
    return image;
}

// The fields appended here must add up to the stated header size: 4 + 4 + 4 + 4 + 4 + 2 + 2 + 4 +
// 4 = 32.
RES_RECORD MakeRecord(std::uint16_t type, std::uint16_t name, std::vector<std::uint8_t> data)
{
    RES_RECORD record;
    record.type = type;
    record.name = name;
    AppendU32(&record.header, 0); // DataSize, set by JoinRes
    AppendU32(&record.header, 32);
    AppendU16(&record.header, 0xFFFF);
    AppendU16(&record.header, type);
    AppendU16(&record.header, 0xFFFF);
    AppendU16(&record.header, name);
    AppendU32(&record.header, 0);      // data version
    AppendU16(&record.header, 0x1030); // memory flags: moveable, pure, discardable
    AppendU16(&record.header, 0x0411);
    AppendU32(&record.header, 0); // version
    AppendU32(&record.header, 0); // characteristics
    record.data = std::move(data);
    return record;
}

std::vector<std::uint8_t> MakeRes(const std::vector<RES_RECORD>& records)
{
    // Memory flags and language are the words at 20 and 22, so one 32-bit write clears both.
    std::vector<RES_RECORD> all = {MakeRecord(0, 0, {})};
    // The leading entry has type and name 0, and no memory flags or language.
    PutU32(&all[0].header, 20, 0);
    all.insert(all.end(), records.begin(), records.end());
    return JoinRes(all);
}

// Overwrites in place, low byte first; at() throws std::out_of_range instead of growing the
// vector.
void PutU16(std::vector<std::uint8_t>* bytes, std::size_t offset, std::uint16_t value)
{
    bytes->at(offset) = static_cast<std::uint8_t>(value);
    bytes->at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::vector<std::uint8_t>* bytes, std::size_t offset, std::uint32_t value)
{
    PutU16(bytes, offset, static_cast<std::uint16_t>(value));
    PutU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

void AppendU16(std::vector<std::uint8_t>* bytes, std::uint16_t value)
{
    bytes->push_back(static_cast<std::uint8_t>(value));
    bytes->push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendU32(std::vector<std::uint8_t>* bytes, std::uint32_t value)
{
    AppendU16(bytes, static_cast<std::uint16_t>(value));
    AppendU16(bytes, static_cast<std::uint16_t>(value >> 16));
}

void AppendUtf16z(std::vector<std::uint8_t>* bytes, const std::vector<std::uint16_t>& units)
{
    for (std::uint16_t unit : units)
        AppendU16(bytes, unit);
    AppendU16(bytes, 0);
}

// Returns the byte offset of the first match. The pattern has no terminator, so it also matches
// the beginning of a longer string.
std::size_t FindUtf16(const std::vector<std::uint8_t>& bytes, const std::string& ascii)
{
    std::vector<std::uint8_t> pattern;
    for (char c : ascii)
        AppendU16(&pattern, static_cast<std::uint8_t>(c));
    // The sum on the left avoids an unsigned subtraction that would wrap when the pattern is
    // longer than bytes.
    for (std::size_t i = 0; i + pattern.size() <= bytes.size(); ++i)
        if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + i))
            return i;
    throw std::runtime_error("\"" + ascii + "\" not found");
}
