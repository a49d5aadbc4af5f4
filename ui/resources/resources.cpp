// Reads the program's compiled resources from the binary resource image (.res format).
#include "ui/resources/resources.h"

#include "ui/window_styles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <utility>

namespace
{
// Data size, header size, type and name (ordinals at least), and the 16 bytes of fixed fields.
constexpr std::size_t MIN_RESOURCE_HEADER = 32;
// Block n holds the string ids from (n - 1) * 16 to (n - 1) * 16 + 15; LoadString and the messages
// of DecodeStringBlock both rest on this.
constexpr std::size_t STRINGS_PER_BLOCK = 16;
// Bounds what one image can make the decoder allocate: 256 × 256 pixels of 4 bytes, 262144 bytes.
constexpr int MAX_ICON_SIDE = 256;
// Thirteen 32-bit fields. DecodeVersion reads the first eleven and leaves the file date, the last
// 8 bytes, unread.
constexpr std::size_t FIXED_FILE_INFO_SIZE = 52;
// The smallest dialog items: fixed fields, ordinal-free empty class and title, no
// creation data.
constexpr std::size_t MIN_PLAIN_ITEM = 24;
// Six bytes more than a plain item: a 32-bit help id, and an item id of 32 bits instead of 16.
constexpr std::size_t MIN_EXTENDED_ITEM = 30;
// Width and height of one byte each, 10 bytes that are skipped, and a 16-bit RT_ICON id.
constexpr std::size_t GROUP_ICON_ENTRY_SIZE = 14;

// Returns false so that a decoder can report and leave in one statement. A caller that passes a
// null error gets only the result.
bool Fail(std::string* error, std::string message)
{
    if (error != nullptr)
        *error = std::move(message);
    return false;
}

// Adding 3 and clearing the low two bits rounds up to a multiple of four: 5 becomes 8, and 8 stays
// 8.
std::size_t AlignUp4(std::size_t offset)
{
    return (offset + 3) & ~std::size_t{3};
}

// Appends one code point in the shortest UTF-8 form. The lead byte carries the top bits and each
// following byte six more: U+3042 gives 0xE3 0x81 0x82. Surrogates are not rejected here;
// Utf16ToUtf8 replaces unpaired ones before calling.
void AppendUtf8(std::string* out, char32_t code_point)
{
    if (code_point < 0x80)
    {
        out->push_back(static_cast<char>(code_point));
    }
    else if (code_point < 0x800)
    {
        out->push_back(static_cast<char>(0xC0 | code_point >> 6));
        out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
    else if (code_point < 0x10000)
    {
        out->push_back(static_cast<char>(0xE0 | code_point >> 12));
        out->push_back(static_cast<char>(0x80 | (code_point >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
    else
    {
        out->push_back(static_cast<char>(0xF0 | code_point >> 18));
        out->push_back(static_cast<char>(0x80 | (code_point >> 12 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code_point >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::vector<std::uint16_t>& units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        const char32_t unit = units[i];
        // The size test comes before units[i + 1] is read, so a high surrogate at the very end
        // falls through to the replacement branch.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
        {
            // Each half gives ten bits above 0x10000: 0xD83D 0xDE00 becomes 0x10000 + 0xF400 +
            // 0x200 = U+1F600. The extra ++i then skips the low half, which would otherwise be
            // replaced as unpaired.
            AppendUtf8(&out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            AppendUtf8(&out, 0xFFFD);
        }
        else
        {
            AppendUtf8(&out, unit);
        }
    }
    return out;
}

// Little-endian reads from one resource's bytes. A read past the end fails, and every
// later read fails too, so a decoder checks Ok() once after a group of reads.
class CByteReader
{
public:
    explicit CByteReader(std::span<const std::uint8_t> data) : m_data(data) {}

    // Must be checked before values read are trusted, because a failed read returns 0 or an empty
    // result, which looks like ordinary data.
    bool Ok() const { return m_ok; }
    std::size_t Offset() const { return m_offset; }
    // Zero after a failure, so a count checked against it is refused unless it is zero too.
    std::size_t Left() const { return m_ok ? m_data.size() - m_offset : 0; }

    // A position equal to the size is allowed, as it is where a reader stands after the last byte.
    // Seeking does not clear an earlier failure, and a refused seek leaves the offset where it
    // was.
    void Seek(std::size_t offset)
    {
        if (!m_ok || offset > m_data.size())
            m_ok = false;
        else
            m_offset = offset;
    }
    // Offsets inside a resource are aligned from its start, which the image aligns.
    void Align4() { Seek(AlignUp4(m_offset)); }

    // The one place that consumes bytes; the integer reads all go through it. The result is a view
    // into the resource, not a copy.
    std::span<const std::uint8_t> Bytes(std::size_t count)
    {
        // m_offset stays at or below the size, so the subtraction cannot wrap, whereas m_offset +
        // count could for a huge count.
        if (!m_ok || count > m_data.size() - m_offset)
        {
            m_ok = false;
            return {};
        }
        const std::span<const std::uint8_t> bytes = m_data.subspan(m_offset, count);
        m_offset += count;
        return bytes;
    }
    std::uint8_t U8()
    {
        const std::span<const std::uint8_t> b = Bytes(1);
        // One byte was asked for, so an empty span can only mean that the read failed.
        return b.empty() ? 0 : b[0];
    }
    std::uint16_t U16()
    {
        const std::span<const std::uint8_t> b = Bytes(2);
        // The low byte comes first whatever the machine's own order: 0x34 0x12 reads as 0x1234.
        return b.empty() ? 0 : static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    std::uint32_t U32()
    {
        const std::span<const std::uint8_t> b = Bytes(4);
        // The bytes are widened to unsigned before shifting, so a top byte of 0x80 or more does
        // not shift into the sign bit of an int.
        return b.empty()
                   ? 0
                   : static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                         static_cast<std::uint32_t>(b[2]) << 16 |
                         static_cast<std::uint32_t>(b[3]) << 24;
    }
    // Two's complement, as C++20 defines the conversion.
    int I16() { return static_cast<std::int16_t>(U16()); }
    int I32() { return static_cast<std::int32_t>(U32()); }

    // count UTF-16 code units.
    std::string Utf16(std::size_t count)
    {
        // Tested before the vector is allocated, so a false length cannot ask for more memory than
        // the data justifies. Dividing Left() avoids overflow in count * 2.
        if (!m_ok || count > Left() / 2)
        {
            m_ok = false;
            return {};
        }
        std::vector<std::uint16_t> units(count);
        for (std::uint16_t& unit : units)
            unit = U16();
        return Utf16ToUtf8(units);
    }
    // A NUL-terminated UTF-16 string; the NUL must lie inside the data.
    std::string Utf16z()
    {
        std::vector<std::uint16_t> units;
        for (;;)
        {
            // At the end of the data U16() returns 0 and clears m_ok, so the loop ends there even
            // without a NUL.
            const std::uint16_t unit = U16();
            if (!m_ok || unit == 0)
                break;
            units.push_back(unit);
        }
        // A string cut off by the end of the data is dropped whole, not returned in part.
        return m_ok ? Utf16ToUtf8(units) : std::string();
    }
    // 0xFFFF and an ordinal, or a NUL-terminated string (0x0000 alone: the empty string).
    RESOURCE_NAME NameOrOrdinal()
    {
        // Relies on a new RESOURCE_NAME being an ordinal: only the string branch below sets
        // is_ordinal, and Ordinal() depends on the same default.
        RESOURCE_NAME name;
        const std::size_t start = m_offset;
        if (U16() == 0xFFFF)
        {
            name.ordinal = U16();
            return name;
        }
        // The first word was part of the text, so the reader goes back to it. If that read had
        // failed, the seek does nothing and the text ends up empty.
        Seek(start);
        name.is_ordinal = false;
        name.text = Utf16z();
        return name;
    }

private:
    // A view only; the bytes must outlive the reader and any span that Bytes() gave out.
    std::span<const std::uint8_t> m_data;
    // Counted from the start of m_data and kept at or below its size, which Left() and Bytes()
    // need for their subtractions.
    std::size_t m_offset = 0;
    bool m_ok = true;
};

// Quotes set a resource named "102" apart from the one with ordinal 102.
std::string NameText(const RESOURCE_NAME& name)
{
    return name.is_ordinal ? std::to_string(name.ordinal) : "\"" + name.text + "\"";
}

// How messages name a resource: "DIALOG 102", "ICON group 128", "RT_ICON 2".
std::string Label(const RESOURCE_NAME& type, const RESOURCE_NAME& name)
{
    if (!type.is_ordinal)
        return NameText(type) + " " + NameText(name);
    // These are the predefined resource type numbers. Types that no decoder here handles are named
    // too, since Parse labels whichever entry it fails on.
    switch (type.ordinal)
    {
    case 1:
        return "RT_CURSOR " + NameText(name);
    case 2:
        return "BITMAP " + NameText(name);
    case RESOURCE_TYPE_ICON:
        return "RT_ICON " + NameText(name);
    case 4:
        return "MENU " + NameText(name);
    case RESOURCE_TYPE_DIALOG:
        return "DIALOG " + NameText(name);
    case RESOURCE_TYPE_STRING:
        return "STRINGTABLE block " + NameText(name);
    case 9:
        return "ACCELERATORS " + NameText(name);
    case 10:
        return "RCDATA " + NameText(name);
    case 12:
        return "CURSOR group " + NameText(name);
    case RESOURCE_TYPE_GROUP_ICON:
        return "ICON group " + NameText(name);
    case RESOURCE_TYPE_VERSION:
        return "VERSIONINFO " + NameText(name);
    case 24:
        return "MANIFEST " + NameText(name);
    default:
        // An unlisted number is still shown, for example "type 17 5" for the resource 5 of type
        // 17.
        return "type " + std::to_string(type.ordinal) + " " + NameText(name);
    }
}

RESOURCE_NAME Ordinal(std::uint16_t value)
{
    RESOURCE_NAME name;
    name.ordinal = value;
    return name;
}

std::string HexOffset(std::size_t offset)
{
    // Room for "0x", the 16 digits of a 64-bit size and the NUL.
    char text[24];
    std::snprintf(text, sizeof text, "0x%zx", offset);
    return text;
}

// Folds only a to z, so the result does not depend on the locale and the bytes of other UTF-8
// characters must match exactly.
bool EqualsAsciiNoCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
    {
        const char ca = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        const char cb = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
        if (ca != cb)
            return false;
    }
    // Both strings must end together: "Edit" against "EditX" leaves the loop at 4 with one of them
    // unfinished.
    return i == a.size() && b[i] == '\0';
}

// The dialog manager treats the predefined classes' names and atoms alike; resource
// compilers write CONTROL statements' classes as names, some in capitals.
void NormaliseControlClass(RESOURCE_NAME* window_class)
{
    static const std::pair<const char*, std::uint16_t> PREDEFINED[] = {
        {"Button", CONTROL_CLASS_BUTTON},       {"Edit", CONTROL_CLASS_EDIT},
        {"Static", CONTROL_CLASS_STATIC},       {"ListBox", CONTROL_CLASS_LISTBOX},
        {"ScrollBar", CONTROL_CLASS_SCROLLBAR}, {"ComboBox", CONTROL_CLASS_COMBOBOX},
    };
    if (window_class->is_ordinal)
        return;
    // A name not in the table stays as text, so a control class of the program's own keeps its
    // spelling.
    for (const auto& [name, atom] : PREDEFINED)
    {
        if (EqualsAsciiNoCase(window_class->text, name))
        {
            *window_class = Ordinal(atom);
            return;
        }
    }
}

// Handles both template layouts, in the order their fields are stored, since each read starts
// where the last one ended. Everything is gathered in a local template and moved to out at the
// end, so a failure leaves out unchanged.
bool DecodeDialog(std::span<const std::uint8_t> data, const std::string& label,
                  DIALOG_TEMPLATE* out, std::string* error)
{
    CByteReader r(data);
    DIALOG_TEMPLATE dialog;
    // An extended template starts with its version and the signature 0xFFFF; a plain one
    // with its style, whose high word is never 0xFFFF.
    const std::uint16_t first = r.U16();
    // The two words together decide the layout: 0x0001 0xFFFF opens an extended template, while
    // 0x00C0 0x80C8 is the plain style 0x80C800C0.
    const std::uint16_t second = r.U16();
    if (second == 0xFFFF)
    {
        if (first != 1)
            return Fail(error,
                        label + ": extended template of unknown version " + std::to_string(first));
        dialog.extended = true;
        dialog.help_id = r.U32();
        dialog.ex_style = r.U32();
        dialog.style = r.U32();
    }
    else
    {
        // The words already read are the two halves of the style, low half first, so they are
        // joined here instead of being read again.
        dialog.style = static_cast<std::uint32_t>(first) | static_cast<std::uint32_t>(second) << 16;
        dialog.ex_style = r.U32();
    }
    const std::size_t item_count = r.U16();
    dialog.x = r.I16();
    dialog.y = r.I16();
    dialog.cx = r.I16();
    dialog.cy = r.I16();
    dialog.menu = r.NameOrOrdinal();
    dialog.window_class = r.NameOrOrdinal();
    dialog.caption = r.Utf16z();
    // The font fields are stored only when this style bit is set. Reading them without it would
    // take bytes that belong to the first item.
    if ((dialog.style & DS_SETFONT) != 0)
    {
        dialog.point_size = r.U16();
        if (dialog.extended)
        {
            dialog.weight = r.U16();
            dialog.italic = r.U8() != 0;
            dialog.charset = r.U8();
        }
        dialog.font_face = r.Utf16z();
    }
    // Must precede the use of item_count, which would be 0 after a failed read and make a
    // truncated dialog look like an empty one.
    if (!r.Ok())
        return Fail(error, label + ": header runs past the end of its data");
    const std::size_t min_item = dialog.extended ? MIN_EXTENDED_ITEM : MIN_PLAIN_ITEM;
    // Checked before reserve(), so the count cannot force a large allocation. With 240 bytes left,
    // a plain template may claim at most 10 items. Longer texts and padding can still make a
    // permitted count fail later, which the check in the loop catches.
    if (item_count > r.Left() / min_item)
        return Fail(error, label + ": claims " + std::to_string(item_count) +
                               " items, more than its data can hold");

    dialog.items.reserve(item_count);
    for (std::size_t i = 0; i < item_count; ++i)
    {
        DIALOG_ITEM item;
        // Items start on 32-bit boundaries. Aligning before each item, not after it, means that
        // padding missing after the last one is no error.
        r.Align4();
        if (dialog.extended)
        {
            // The extended layout puts the extended style before the style, the reverse of the
            // plain one.
            item.help_id = r.U32();
            item.ex_style = r.U32();
            item.style = r.U32();
        }
        else
        {
            item.style = r.U32();
            item.ex_style = r.U32();
        }
        item.x = r.I16();
        item.y = r.I16();
        item.cx = r.I16();
        item.cy = r.I16();
        // The 16-bit id is sign-extended, so a stored 0xFFFF becomes -1 in both layouts, as it
        // does when written as 0xFFFFFFFF.
        item.id = dialog.extended ? r.I32() : r.I16();
        item.window_class = r.NameOrOrdinal();
        // Turns a name such as "BUTTON" into its ordinal, so users of the template have one form
        // to test for each predefined class.
        NormaliseControlClass(&item.window_class);
        item.title = r.NameOrOrdinal();
        // A 16-bit byte count comes first, then that many bytes; a count of 0 gives an empty span.
        const std::span<const std::uint8_t> creation_data = r.Bytes(r.U16());
        // Copied, so the item does not depend on the resource's bytes afterwards.
        item.creation_data.assign(creation_data.begin(), creation_data.end());
        // One test covers all the reads of the item. Messages count items from 1.
        if (!r.Ok())
            return Fail(error, label + ": item " + std::to_string(i + 1) +
                                   " runs past the end of its data");
        dialog.items.push_back(std::move(item));
    }
    *out = std::move(dialog);
    return true;
}

// A block of the string table: 16 strings, each a length and that many UTF-16 units.
bool DecodeStringBlock(std::span<const std::uint8_t> data, int block,
                       std::array<std::string, STRINGS_PER_BLOCK>* out, std::string* error)
{
    // The strings follow one another without an index, so the ones before must be read to reach
    // any one of them.
    CByteReader r(data);
    std::array<std::string, STRINGS_PER_BLOCK> strings;
    for (std::size_t i = 0; i < STRINGS_PER_BLOCK; ++i)
    {
        // Counts UTF-16 units, not bytes. An unused slot is stored as length 0 and yields an empty
        // string.
        const std::size_t length = r.U16();
        strings[i] = r.Utf16(length);
        // The message gives the id a script would use: slot 3 of block 7 is (7 - 1) * 16 + 3 =
        // STRING 99.
        if (!r.Ok())
            return Fail(error, "STRING " + std::to_string((block - 1) * 16 + static_cast<int>(i)) +
                                   " (STRINGTABLE block " + std::to_string(block) +
                                   ") runs past the end of its data");
        // Scripts compiled to keep a terminating NUL store it in the length.
        while (!strings[i].empty() && strings[i].back() == '\0')
            strings[i].pop_back();
    }
    *out = std::move(strings);
    return true;
}

// Decodes one RT_ICON: a bitmap header, a palette, colour rows, then a one-bit mask. Sizes are
// checked before anything is allocated from them, and out is written only when the whole image has
// been decoded.
bool DecodeIconImage(std::span<const std::uint8_t> data, const std::string& label, ICON_IMAGE* out,
                     std::string* error)
{
    static const std::uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Tested first, because a PNG's opening bytes would otherwise be read as a bitmap header and
    // give a misleading message.
    if (data.size() >= sizeof PNG_SIGNATURE &&
        std::equal(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE), data.begin()))
        return Fail(error, label + " is a PNG image; only DIB images are supported");

    CByteReader r(data);
    const std::uint32_t header_size = r.U32();
    const int width = r.I32();
    const int double_height = r.I32();
    const std::uint16_t planes = r.U16();
    const std::uint16_t bit_count = r.U16();
    const std::uint32_t compression = r.U32();
    r.Bytes(12); // image size and resolution, not needed
    const std::uint32_t colors_used = r.U32();
    // The count of important colours, not needed. With it exactly the 40 bytes of the basic header
    // have been read.
    r.U32();
    if (!r.Ok())
        return Fail(error, label + ": header runs past the end of its data");
    // 40: BITMAPINFOHEADER; later headers only add fields after it.
    if (header_size < 40 || header_size > data.size())
        return Fail(error, label + ": header size " + std::to_string(header_size) +
                               " is not that of a BITMAPINFOHEADER");
    // The stored height covers the colour rows and the AND-mask rows.
    if (width < 1 || width > MAX_ICON_SIDE || double_height < 2 || double_height % 2 != 0 ||
        double_height / 2 > MAX_ICON_SIDE)
        return Fail(error, label + ": " + std::to_string(width) + " × " +
                               std::to_string(double_height) +
                               " is not the doubled size of an icon of at most 256 × 256");
    // The row arithmetic below assumes that all bits of a pixel lie together, which one plane
    // means.
    if (planes != 1)
        return Fail(error, label + ": has " + std::to_string(planes) + " planes, not 1");
    // Other depths, 16 bits among them, have no branch in the pixel loop below.
    if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 24 && bit_count != 32)
        return Fail(error, label + ": has " + std::to_string(bit_count) +
                               " bits per pixel; 1, 4, 8, 24 and 32 are supported");
    if (compression != 0)
        return Fail(error, label + ": is compressed (method " + std::to_string(compression) +
                               "); only uncompressed images are supported");
    // A 32 × 32 icon stores a height of 64; the test above made sure the value is even.
    const int height = double_height / 2;

    // Pixels of up to 8 bits index the palette; wider ones may still carry a palette,
    // which only hints at the colours used.
    const std::uint32_t max_colors = bit_count <= 8 ? 1u << bit_count : 256u;
    // A count of 0 means the full palette for indexed pixels, so 16 entries at 4 bits, and no
    // palette at all for 24 and 32 bits.
    const std::uint32_t palette_size =
        colors_used != 0 ? colors_used : (bit_count <= 8 ? max_colors : 0);
    // Keeps the palette's allocation to 256 entries at most, whatever the header claims.
    if (palette_size > max_colors)
        return Fail(error, label + ": palette of " + std::to_string(colors_used) +
                               " colours is too large for " + std::to_string(bit_count) +
                               "-bit pixels");
    // The reader stands at 40; this skips the extra fields of a longer header, after which the
    // palette begins.
    r.Seek(header_size);
    std::vector<std::uint32_t> palette(palette_size);
    for (std::uint32_t& color : palette)
    {
        // Stored as blue, green, red and an unused byte, and turned into 0x00BBGGRR. The alpha
        // byte stays 0 here, because the mask supplies it for each pixel.
        const std::uint8_t blue = r.U8();
        const std::uint8_t green = r.U8();
        const std::uint8_t red = r.U8();
        r.U8();
        color = static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
                static_cast<std::uint32_t>(blue) << 16;
    }
    if (!r.Ok())
        return Fail(error, label + ": palette runs past the end of its data");

    // Rows are padded to 32-bit words and stored bottom-up, colour rows first.
    const std::size_t color_row = (static_cast<std::size_t>(width) * bit_count + 31) / 32 * 4;
    // One mask bit per pixel, padded in the same way. At a width of 48 and 4 bits, a colour row
    // takes 223 / 32 * 4 = 24 bytes and a mask row 79 / 32 * 4 = 8.
    const std::size_t mask_row = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::span<const std::uint8_t> colors = r.Bytes(color_row * height);
    // Required for 32-bit images too, since their mask may turn out to decide the transparency.
    const std::span<const std::uint8_t> mask = r.Bytes(mask_row * height);
    if (!r.Ok())
        return Fail(error, label + ": pixels run past the end of its data");

    ICON_IMAGE image;
    image.width = width;
    image.height = height;
    image.bit_count = bit_count;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    // Known only after the last pixel, which is why the mask of a 32-bit image is applied in a
    // second pass.
    bool any_alpha = false;
    for (int y = 0; y < height; ++y)
    {
        // Turns the image over: y = 0 reads the last stored row, so the result runs from top to
        // bottom.
        const std::uint8_t* row = colors.data() + color_row * (height - 1 - y);
        const std::uint8_t* mask_bits = mask.data() + mask_row * (height - 1 - y);
        for (int x = 0; x < width; ++x)
        {
            std::uint32_t pixel = 0;
            if (bit_count <= 8)
            {
                const int bit = x * bit_count;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8
                // and shifts byte 1 by 4 for its high half; x = 3 starts at bit 12 and shifts by 0
                // for the low half.
                const unsigned index =
                    row[bit / 8] >> (8 - bit_count - bit % 8) & ((1u << bit_count) - 1);
                // The palette may be shorter than the depth allows, for example 10 colours at 4
                // bits, so an index can lie past its end.
                if (index >= palette.size())
                    return Fail(error, label + ": pixel (" + std::to_string(x) + ", " +
                                           std::to_string(y) + ") uses colour " +
                                           std::to_string(index) + " of a palette of " +
                                           std::to_string(palette.size()));
                pixel = palette[index];
            }
            else
            {
                // Whole bytes per pixel here, 3 or 4, in the order blue, green, red and, at 32
                // bits, alpha.
                const std::uint8_t* p = row + x * (bit_count / 8);
                pixel = static_cast<std::uint32_t>(p[2]) | static_cast<std::uint32_t>(p[1]) << 8 |
                        static_cast<std::uint32_t>(p[0]) << 16;
                if (bit_count == 32)
                {
                    pixel |= static_cast<std::uint32_t>(p[3]) << 24;
                    // A single pixel with some alpha is enough for the image's own alpha channel
                    // to be used throughout.
                    any_alpha = any_alpha || p[3] != 0;
                }
            }
            // Mask bits also run from the highest down: x = 10 is byte 1 shifted by 5. A set bit
            // means transparent.
            const bool transparent = (mask_bits[x / 8] >> (7 - x % 8) & 1) != 0;
            // Transparent pixels keep their colour and get alpha 0. For 32 bits the stored alpha
            // stands for now.
            if (bit_count != 32)
                pixel |= transparent ? 0u : 0xFF000000u;
            image.pixels[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    // A 32-bit image whose alpha is all zero predates alpha channels: its mask decides.
    if (bit_count == 32 && !any_alpha)
    {
        // Every alpha is 0 at this point, so OR-ing in 0xFF000000 makes exactly the pixels with a
        // clear mask bit opaque and leaves the rest transparent.
        for (int y = 0; y < height; ++y)
        {
            const std::uint8_t* mask_bits = mask.data() + mask_row * (height - 1 - y);
            for (int x = 0; x < width; ++x)
                if ((mask_bits[x / 8] >> (7 - x % 8) & 1) == 0)
                    image.pixels[static_cast<std::size_t>(y) * width + x] |= 0xFF000000u;
        }
    }
    *out = std::move(image);
    return true;
}

// find_icon(id) gives the RT_ICON resource's data, or nullptr when there is none.
template <typename FIND_ICON>
bool DecodeIconGroup(std::span<const std::uint8_t> data, const std::string& label,
                     FIND_ICON find_icon, ICON_GROUP* out, std::string* error)
{
    // The directory holds only sizes and ids; the pixels are in separate RT_ICON resources,
    // fetched through find_icon. One bad image fails the whole group, and out is then left
    // unchanged.
    CByteReader r(data);
    r.U16(); // reserved
    const std::uint16_t type = r.U16();
    const std::size_t count = r.U16();
    if (!r.Ok())
        return Fail(error, label + ": header runs past the end of its data");
    // Cursor groups share this layout under another type number.
    if (type != 1)
        return Fail(error,
                    label + ": directory of type " + std::to_string(type) + ", not an icon's (1)");
    // Each entry has a fixed size, so this bounds the loop exactly: 30 bytes left allow 2 images.
    if (count > r.Left() / GROUP_ICON_ENTRY_SIZE)
        return Fail(error, label + ": claims " + std::to_string(count) +
                               " images, more than its data can hold");
    ICON_GROUP group;
    // A group lists each image once; repeats would multiply the decoded pixels.
    std::vector<bool> listed(0x10000, false);
    for (std::size_t i = 0; i < count; ++i)
    {
        const int width = r.U8();
        const int height = r.U8();
        r.Bytes(10); // colour count, reserved, planes, bit count, size
        const std::uint16_t id = r.U16();
        const std::string image_label =
            label + ": image " + std::to_string(i + 1) + " (RT_ICON " + std::to_string(id) + ")";
        // Indexed by the 16-bit id, which the table's 0x10000 flags cover completely.
        if (listed[id])
            return Fail(error, image_label + " is listed twice");
        listed[id] = true;
        // Points to the span held by the resource set, which is read here and not kept.
        const std::span<const std::uint8_t>* image_data = find_icon(id);
        if (image_data == nullptr)
            return Fail(error, image_label + " is missing");
        ICON_IMAGE image;
        // The error already names this image through image_label, so it is passed on as it is.
        if (!DecodeIconImage(*image_data, image_label, &image, error))
            return false;
        // A side of 256 is written as 0 in the directory.
        const int listed_width = width == 0 ? MAX_ICON_SIDE : width;
        const int listed_height = height == 0 ? MAX_ICON_SIDE : height;
        // The directory and the image each state a size. A difference means that an id leads to
        // the wrong image or that one of them is damaged.
        if (image.width != listed_width || image.height != listed_height)
            return Fail(error, image_label + " is " + std::to_string(image.width) + " × " +
                                   std::to_string(image.height) + " pixels but the group lists " +
                                   std::to_string(listed_width) + " × " +
                                   std::to_string(listed_height));
        group.images.push_back(std::move(image));
    }
    *out = std::move(group);
    return true;
}

// One block of a version resource: length, value length, type, key, value, children, each
// part starting on a 32-bit boundary.
struct VERSION_BLOCK
{
    std::string key;
    // This and the other offsets count from the start of the whole version resource, not of the
    // block, so nested blocks can all be read from the same data.
    std::size_t value_offset = 0;
    std::size_t value_size = 0; // bytes
    bool is_text = false;
    // Equals end when there are no children, so that walking them stops at once.
    std::size_t children_offset = 0;
    // Just past the block, without the padding before the next one, and within the parent's end.
    std::size_t end = 0;
};

// Reads a block's own fields and works out where its value and children lie, without reading
// either. On success value_offset, children_offset and end are in ascending order and within
// limit, which VersionText and ForEachVersionChild depend on.
bool ReadVersionBlock(std::span<const std::uint8_t> data, std::size_t start, std::size_t limit,
                      const std::string& label, VERSION_BLOCK* block, std::string* error)
{
    // Cutting the data at the parent's end keeps offsets unchanged while stopping a key from
    // running into the next block.
    CByteReader r(data.first(limit));
    r.Seek(start);
    const std::size_t length = r.U16();
    const std::size_t value_length = r.U16();
    const std::uint16_t type = r.U16();
    block->key = r.Utf16z();
    const std::string name = label + ": block \"" + block->key + "\"";
    if (!r.Ok())
        return Fail(error, label + ": block at offset " + HexOffset(start) +
                               " runs past the end of its parent");
    // The length must at least cover the fields and key just read, so end lies beyond start and a
    // walk over children moves forward.
    if (length < r.Offset() - start || length > limit - start)
        return Fail(error, name + " has length " + std::to_string(length) + ", which does not fit" +
                               " its key and its parent");
    block->end = start + length;
    block->is_text = type == 1;
    // The key "Translation" in a block at 0 ends at 6 + 24 = 30, so its value starts at 32. A
    // block without a value may end at 30 with no padding, hence the clamp to end.
    block->value_offset = std::min(AlignUp4(r.Offset()), block->end);
    // Text values count UTF-16 units, binary ones bytes.
    block->value_size = block->is_text ? value_length * 2 : value_length;
    // The clamp above keeps value_offset at or below end, so this subtraction cannot wrap.
    if (block->value_size > block->end - block->value_offset)
        return Fail(error, name + ": value runs past the end of the block");
    // Children follow the padded value; the clamp again allows a last block that leaves out its
    // padding.
    block->children_offset =
        std::min(AlignUp4(block->value_offset + block->value_size), block->end);
    return true;
}

// Calls visit(child) for each child block of parent, in order.
template <typename VISIT>
bool ForEachVersionChild(std::span<const std::uint8_t> data, const VERSION_BLOCK& parent,
                         const std::string& label, VISIT visit, std::string* error)
{
    // Each child is at least 8 bytes long (its fixed fields and key's NUL), so this ends.
    for (std::size_t offset = parent.children_offset; offset < parent.end;)
    {
        VERSION_BLOCK child;
        // visit runs only for a block that was read in full. A visitor that returns false stops
        // the walk and must have set the error itself.
        if (!ReadVersionBlock(data, offset, parent.end, label, &child, error) || !visit(child))
            return false;
        // May step past parent.end when the last child's padding is missing, which simply ends the
        // loop.
        offset = AlignUp4(child.end);
    }
    return true;
}

std::string VersionText(std::span<const std::uint8_t> data, const VERSION_BLOCK& block)
{
    // ReadVersionBlock has checked that this range lies inside the data, and halving the byte size
    // keeps the read within it; an odd last byte is ignored.
    CByteReader r(data.subspan(block.value_offset, block.value_size));
    std::string text = r.Utf16(block.value_size / 2);
    // The stored value includes its terminating NUL.
    const std::size_t nul = text.find('\0');
    // Anything after the first NUL is dropped; a value without one is kept whole.
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

// Shifts in four bits a digit, so "0409" gives 0x0409. More than four digits would push the first
// ones out; the callers pass four. A failure leaves in value what was read so far.
bool ParseHex16(const std::string& text, std::uint16_t* value)
{
    *value = 0;
    for (char c : text)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        *value = static_cast<std::uint16_t>(*value << 4 | digit);
    }
    return true;
}

// Checks the top block and its fixed fields, then walks its children with the visitors below,
// which all add to one local VERSION_INFO. It reaches out only when the entire tree was read
// without error.
bool DecodeVersion(std::span<const std::uint8_t> data, const std::string& label, VERSION_INFO* out,
                   std::string* error)
{
    VERSION_BLOCK root;
    if (!ReadVersionBlock(data, 0, data.size(), label, &root, error))
        return false;
    if (root.key != "VS_VERSION_INFO")
        return Fail(error, label + ": top block is \"" + root.key + "\", not \"VS_VERSION_INFO\"");
    // The exact size is required, so none of the reads from the fixed fields below can run out of
    // data.
    if (root.value_size != FIXED_FILE_INFO_SIZE)
        return Fail(error, label + ": fixed file information of " +
                               std::to_string(root.value_size) + " bytes, not " +
                               std::to_string(FIXED_FILE_INFO_SIZE));

    VERSION_INFO info;
    CByteReader fixed(data.subspan(root.value_offset, root.value_size));
    const std::uint32_t signature = fixed.U32();
    if (signature != VS_FFI_SIGNATURE)
        return Fail(error, label + ": fixed file information has signature " +
                               HexOffset(signature) + ", not 0xfeef04bd");
    fixed.U32(); // structure version
    // Both versions have the same layout, so one loop fills them through pointers to the arrays.
    // The high halves come first: 0x00020001 and 0x00030004 give 2.1.3.4.
    for (std::uint16_t* version : {info.file_version, info.product_version})
    {
        const std::uint32_t high = fixed.U32();
        const std::uint32_t low = fixed.U32();
        version[0] = static_cast<std::uint16_t>(high >> 16);
        version[1] = static_cast<std::uint16_t>(high);
        version[2] = static_cast<std::uint16_t>(low >> 16);
        version[3] = static_cast<std::uint16_t>(low);
    }
    info.file_flags_mask = fixed.U32();
    info.file_flags = fixed.U32();
    info.file_os = fixed.U32();
    info.file_type = fixed.U32();
    info.file_subtype = fixed.U32();

    // Called for each child of StringFileInfo. A table named "040904B0" has language 0x0409 and
    // code page 0x04B0; its children are the key and text pairs.
    const auto visit_string_table = [&](const VERSION_BLOCK& table)
    {
        VERSION_STRING_TABLE strings;
        // Named by 8 hex digits: language, then code page.
        if (table.key.size() != 8 || !ParseHex16(table.key.substr(0, 4), &strings.language) ||
            !ParseHex16(table.key.substr(4), &strings.code_page))
            return Fail(error, label + ": string table \"" + table.key +
                                   "\" is not named by language and code page");
        const bool ok = ForEachVersionChild(
            data, table, label,
            [&](const VERSION_BLOCK& entry)
            {
                // Entries are kept in stored order, and a repeated key is kept as well.
                strings.strings.emplace_back(entry.key, VersionText(data, entry));
                return true;
            },
            error);
        // Added even when an entry failed, which does no harm because info is then discarded as a
        // whole.
        info.string_tables.push_back(std::move(strings));
        return ok;
    };
    const auto visit_var = [&](const VERSION_BLOCK& var)
    {
        // Other variables are passed over and do not count as errors.
        if (var.key != "Translation")
            return true;
        // Each pair is two 16-bit words, so 8 bytes are two translations and 6 bytes are refused.
        if (var.value_size % 4 != 0)
            return Fail(error, label + ": translation of " + std::to_string(var.value_size) +
                                   " bytes is not a list of language and code page pairs");
        CByteReader pairs(data.subspan(var.value_offset, var.value_size));
        for (std::size_t i = 0; i < var.value_size / 4; ++i)
        {
            // Read into a variable first: with both reads as arguments of one call, their order
            // would be unspecified and language and code page could change places.
            const std::uint16_t language = pairs.U16();
            info.translations.emplace_back(language, pairs.U16());
        }
        return true;
    };
    const bool ok = ForEachVersionChild(
        data, root, label,
        [&](const VERSION_BLOCK& child)
        {
            if (child.key == "StringFileInfo")
                return ForEachVersionChild(data, child, label, visit_string_table, error);
            if (child.key == "VarFileInfo")
                return ForEachVersionChild(data, child, label, visit_var, error);
            // An unknown child is skipped, though its lengths have already been checked by
            // ReadVersionBlock.
            return true;
        },
        error);
    if (!ok)
        return false;
    *out = std::move(info);
    return true;
}

} // namespace

// Walks the entries from the front, each a header followed by its data, and checks only that these
// fit. The contents are decoded later, by the Load methods or CheckAll.
bool CResourceSet::Parse(std::span<const std::uint8_t> image, std::string* error)
{
    // Cleared before anything can fail, so after a failed Parse the set is empty and does not
    // still answer from the previous image.
    m_entries.clear();
    if (image.empty())
        return Fail(error, "resource image: empty");
    std::vector<ENTRY> entries;
    std::size_t offset = 0;
    for (std::size_t index = 0; offset < image.size(); ++index)
    {
        // Messages are only composed on failure.
        const auto where = [&] {
            // Reads index and offset at the time of the call, so the text describes the entry
            // being parsed.
            return "resource image: entry " + std::to_string(index) + " at offset " +
                   HexOffset(offset);
        };
        CByteReader r(image.subspan(offset));
        const std::size_t data_size = r.U32();
        const std::size_t header_size = r.U32();
        // offset is below the image size inside the loop, so the subtraction cannot wrap. The same
        // form is used for the data size further down.
        if (!r.Ok() || header_size > image.size() - offset)
            return Fail(error, where() + ": header runs past the end of the image");
        // Also guarantees progress: each entry moves offset on by at least 32 bytes.
        if (header_size < MIN_RESOURCE_HEADER)
            return Fail(error, where() + ": header size " + std::to_string(header_size) +
                                   " is below the minimum of 32");
        // A reader limited to the header keeps an unterminated name from running on into the data.
        // Its offsets start at the entry, which is itself aligned, so aligning within it is
        // correct.
        CByteReader header(image.subspan(offset, header_size));
        // Skips the two sizes already read.
        header.Seek(8);
        ENTRY entry;
        entry.type = header.NameOrOrdinal();
        entry.name = header.NameOrOrdinal();
        if (!header.Ok())
            return Fail(error, where() + ": type and name run past the end of its header");
        // Usable only from here on, once the type and name have been read; earlier failures can
        // give just the position.
        const auto label = [&] { return where() + " (" + Label(entry.type, entry.name) + ")"; };
        // The type and name may have any even length, and the fixed fields after them start on a
        // 32-bit boundary.
        header.Align4();
        header.Bytes(6); // data version, memory flags
        entry.language = header.U16();
        header.Bytes(8); // version, characteristics
        if (!header.Ok())
            return Fail(error, label() + ": header of " + std::to_string(header_size) +
                                   " bytes is too short for its fields");
        if (data_size > image.size() - offset - header_size)
            return Fail(error, label() + ": data of " + std::to_string(data_size) +
                                   " bytes runs past the end of the image");
        // A view into the caller's image, not a copy, so the image must stay alive and unchanged
        // for as long as the set is used.
        entry.data = image.subspan(offset + header_size, data_size);
        if (index == 0)
        {
            // A .res file opens with an empty entry that tells it from a 16-bit one.
            if (!entry.type.is_ordinal || entry.type.ordinal != 0 || !entry.name.is_ordinal ||
                entry.name.ordinal != 0 || data_size != 0)
                return Fail(error, "resource image: does not begin with the empty entry of a "
                                   "32-bit resource file");
        }
        else
        {
            // The opening entry is left out, so lookups and CheckAll meet only real resources.
            entries.push_back(entry);
        }
        // The padding after the last entry may be missing.
        offset = AlignUp4(offset + header_size + data_size);
    }
    m_entries = std::move(entries);
    return true;
}

// Searches in the image's order and returns the first match; when an id exists in several
// languages, the earliest entry wins. The pointer leads into m_entries and lasts only until the
// next Parse.
const CResourceSet::ENTRY* CResourceSet::Find(std::uint16_t type, int id) const
{
    // Stored ids have 16 bits, so nothing outside this range could match.
    if (id < 0 || id > 0xFFFF)
        return nullptr;
    for (const ENTRY& entry : m_entries)
        if (entry.type.is_ordinal && entry.type.ordinal == type && entry.name.is_ordinal &&
            entry.name.ordinal == id)
            return &entry;
    return nullptr;
}

bool CResourceSet::LoadDialog(int id, DIALOG_TEMPLATE* out, std::string* error) const
{
    const std::string label = "DIALOG " + std::to_string(id);
    const ENTRY* entry = Find(RESOURCE_TYPE_DIALOG, id);
    if (entry == nullptr)
        return Fail(error, label + ": not found");
    if (!DecodeDialog(entry->data, label, out, error))
        return false;
    // The language is in the resource header, not in the template's data, so DecodeDialog cannot
    // supply it. It must be set after decoding, which replaces the whole of out.
    out->language = entry->language;
    return true;
}

bool CResourceSet::LoadString(int id, std::string* out, std::string* error) const
{
    const std::string label = "STRING " + std::to_string(id);
    // STRING 100 lies in block 100 / 16 + 1 = 7, at slot 100 % 16 = 4. The range test comes first
    // because a small negative id would divide to 0 and land in block 1.
    const ENTRY* entry = id < 0 || id > 0xFFFF ? nullptr : Find(RESOURCE_TYPE_STRING, id / 16 + 1);
    if (entry == nullptr)
        return Fail(error, label + ": not found");
    std::array<std::string, STRINGS_PER_BLOCK> strings;
    // Decodes the whole block for one string, so damage in another slot of it fails this load as
    // well.
    if (!DecodeStringBlock(entry->data, entry->name.ordinal, &strings, error))
        return false;
    // The table stores an absent string as an empty one.
    if (strings[id % 16].empty())
        return Fail(error, label + ": not found");
    *out = std::move(strings[id % 16]);
    return true;
}

bool CResourceSet::LoadIconGroup(int id, ICON_GROUP* out, std::string* error) const
{
    const std::string label = "ICON group " + std::to_string(id);
    const ENTRY* entry = Find(RESOURCE_TYPE_GROUP_ICON, id);
    if (entry == nullptr)
        return Fail(error, label + ": not found");
    return DecodeIconGroup(
        entry->data, label,
        [this](std::uint16_t icon_id)
        {
            const ENTRY* icon = Find(RESOURCE_TYPE_ICON, icon_id);
            // Hands out a pointer to the entry's own span, which stays valid while the group is
            // decoded because the set is not changed meanwhile.
            return icon == nullptr ? nullptr : &icon->data;
        },
        out, error);
}

bool CResourceSet::LoadVersion(VERSION_INFO* out, std::string* error) const
{
    // Takes the first version resource whatever its name or language, so a later one is not looked
    // at.
    for (const ENTRY& entry : m_entries)
        if (entry.type.is_ordinal && entry.type.ordinal == RESOURCE_TYPE_VERSION)
            return DecodeVersion(entry.data, Label(entry.type, entry.name), out, error);
    return Fail(error, "VERSIONINFO: not found");
}

// Runs the same decoders as the Load methods over each entry and throws the results away, so
// damage shows up before a resource is needed. It stops at the first problem, whose text is left
// in error.
bool CResourceSet::CheckAll(std::string* error) const
{
    const auto find_icon = [this](std::uint16_t icon_id)
    {
        const ENTRY* icon = Find(RESOURCE_TYPE_ICON, icon_id);
        return icon == nullptr ? nullptr : &icon->data;
    };
    for (const ENTRY& entry : m_entries)
    {
        // A type given by name has no known layout here and is passed over.
        if (!entry.type.is_ordinal)
            continue;
        const std::string label = Label(entry.type, entry.name);
        bool ok = true;
        switch (entry.type.ordinal)
        {
        case RESOURCE_TYPE_DIALOG:
        {
            DIALOG_TEMPLATE dialog;
            ok = DecodeDialog(entry.data, label, &dialog, error);
            break;
        }
        case RESOURCE_TYPE_STRING:
        {
            std::array<std::string, STRINGS_PER_BLOCK> strings;
            // The block number is needed to work out string ids for messages, so a named block is
            // refused before decoding.
            ok = entry.name.is_ordinal
                     ? DecodeStringBlock(entry.data, entry.name.ordinal, &strings, error)
                     : Fail(error, label + ": string blocks are numbered, not named");
            break;
        }
        case RESOURCE_TYPE_GROUP_ICON:
        {
            ICON_GROUP group;
            // Checks the RT_ICON images as well, but only those that a group lists; an icon
            // outside all groups is not decoded.
            ok = DecodeIconGroup(entry.data, label, find_icon, &group, error);
            break;
        }
        case RESOURCE_TYPE_VERSION:
        {
            VERSION_INFO version;
            ok = DecodeVersion(entry.data, label, &version, error);
            break;
        }
        // Other types are accepted as they are; Parse has only made sure that their data lies
        // within the image.
        default:
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}
