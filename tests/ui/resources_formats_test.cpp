// Resource encodings the program's script does not use, built byte by byte.
#include "res_records.h"
#include "ui/resources/resources.h"
#include "ui/window_styles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace
{
// Builds dialogs, string tables, icons and named entries by hand and compares what CResourceSet
// decodes with values worked out on the test's side. Small helpers append fields in their stored
// order to a byte vector, so the order of the calls is the binary layout. MakeRecord and MakeRes
// wrap those bytes into an image, Parse takes it in, and a loader then fills the structure or
// string that is checked. The icon tests share one idea: functions of x and y describe the
// picture, and both the stored bits and the expected pixels come from them.
std::vector<std::uint16_t> Units(const std::string& ascii)
{
    return {ascii.begin(), ascii.end()};
}

// The word 0xFFFF says that a number follows where a string could otherwise start.
void AppendOrdinal(std::vector<std::uint8_t>* bytes, std::uint16_t ordinal)
{
    AppendU16(bytes, 0xFFFF);
    AppendU16(bytes, ordinal);
}

// Pads with zeros to the next multiple of four: 13 becomes 16, and 16 stays. The count runs from
// the start of the vector, so that start must itself be an aligned position in the finished
// resource.
void Align4(std::vector<std::uint8_t>* bytes)
{
    bytes->resize((bytes->size() + 3) / 4 * 4, 0);
}

TEST(ResourceFormats, PlainDialogFieldsAndUtf16)
{
    std::vector<std::uint8_t> d;
    AppendU32(&d, WS_POPUP | WS_CAPTION); // no DS_SETFONT: no font block
    AppendU32(&d, WS_EX_TOOLWINDOW);
    // The number of items, which has to agree with the two appended below.
    AppendU16(&d, 2);
    // Position and size. The -5 is stored as 0xFFFB and has to come back as a signed number.
    for (std::uint16_t v :
         {static_cast<std::uint16_t>(-5), std::uint16_t{2}, std::uint16_t{300}, std::uint16_t{40}})
        AppendU16(&d, v);
    AppendOrdinal(&d, 5);                 // menu
    AppendUtf16z(&d, Units("QuorleDlg")); // window class
    // A surrogate pair, then a lone high and a lone low surrogate.
    AppendUtf16z(&d, {'A', 0xD83D, 0xDE00, 0xD800, 'B', 0xDC00});

    // Each item starts on a four-byte boundary. Without the padding, the item's style would be
    // read from the wrong place.
    Align4(&d);
    AppendU32(&d, WS_CHILD | BS_PUSHBUTTON);
    AppendU32(&d, 0);
    for (std::uint16_t v : {1, 2, 3, 4})
        AppendU16(&d, v);
    // A plain template has 16-bit ids, so -1 is stored as 0xFFFF and must be widened with its
    // sign.
    AppendU16(&d, 0xFFFF);              // id -1
    AppendUtf16z(&d, Units("button"));  // a predefined class by name, in any case
    AppendUtf16z(&d, {0x65E5, 0x672C}); // 日本
    // Length of the creation data, not counting this word itself. Three bytes leave the template
    // at an odd size: this item takes 18 bytes of fields, 14 and 6 of text, 2 of length and 3 of
    // data, 43 in total, so one padding byte must be skipped before the next item.
    AppendU16(&d, 3);
    d.insert(d.end(), {7, 8, 9});

    Align4(&d);
    AppendU32(&d, WS_CHILD);
    AppendU32(&d, 0);
    for (std::uint16_t v : {5, 6, 7, 8})
        AppendU16(&d, v);
    AppendU16(&d, 42);
    AppendUtf16z(&d, Units("MyClass"));
    AppendOrdinal(&d, 7);
    // No creation data.
    AppendU16(&d, 0);

    const std::vector<std::uint8_t> image = MakeRes({MakeRecord(RESOURCE_TYPE_DIALOG, 9, d)});
    CResourceSet set;
    std::string error;
    ASSERT_TRUE(set.Parse(image, &error)) << error;
    DIALOG_TEMPLATE dialog;
    ASSERT_TRUE(set.LoadDialog(9, &dialog, &error)) << error;
    EXPECT_FALSE(dialog.extended);
    EXPECT_EQ(dialog.style, static_cast<std::uint32_t>(WS_POPUP | WS_CAPTION));
    EXPECT_EQ(dialog.ex_style, static_cast<std::uint32_t>(WS_EX_TOOLWINDOW));
    EXPECT_EQ(dialog.x, -5);
    EXPECT_EQ(dialog.cx, 300);
    EXPECT_TRUE(dialog.menu.is_ordinal);
    EXPECT_EQ(dialog.menu.ordinal, 5);
    EXPECT_EQ(dialog.window_class.text, "QuorleDlg");
    // The pair 0xD83D, 0xDE00 is U+1F600, four bytes in UTF-8, and each lone surrogate becomes
    // U+FFFD. The literal is split before the B because a B directly after \xBD would be taken as
    // another hexadecimal digit of the escape.
    EXPECT_EQ(dialog.caption, "A\xF0\x9F\x98\x80\xEF\xBF\xBD"
                              "B\xEF\xBF\xBD");
    // With no font block in the template, the font fields must read as empty and not pick up bytes
    // of the first item.
    EXPECT_EQ(dialog.point_size, 0);
    EXPECT_EQ(dialog.font_face, "");
    ASSERT_EQ(dialog.items.size(), 2u);
    EXPECT_TRUE(dialog.items[0].window_class.is_ordinal);
    // The name "button" comes back as the predefined class's number, so code using the template
    // need not compare names.
    EXPECT_EQ(dialog.items[0].window_class.ordinal, CONTROL_CLASS_BUTTON);
    EXPECT_EQ(dialog.items[0].title.text, "日本");
    EXPECT_EQ(dialog.items[0].id, -1);
    EXPECT_EQ(dialog.items[0].creation_data, (std::vector<std::uint8_t>{7, 8, 9}));
    EXPECT_EQ(dialog.items[1].window_class.text, "MyClass");
    EXPECT_TRUE(dialog.items[1].title.is_ordinal);
    EXPECT_EQ(dialog.items[1].title.ordinal, 7);
    EXPECT_EQ(dialog.items[1].id, 42);
    EXPECT_EQ(dialog.items[1].x, 5);
    EXPECT_EQ(dialog.items[1].cy, 8);
}

TEST(ResourceFormats, ExtendedDialogFontAndHelpIds)
{
    std::vector<std::uint8_t> d;
    // Version 1 followed by 0xFFFF marks an extended template. A plain one has its style in these
    // four bytes.
    AppendU16(&d, 1);
    AppendU16(&d, 0xFFFF);
    AppendU32(&d, 77); // help id
    AppendU32(&d, 0);
    // The style follows the extended style here, the reverse of a plain template. DS_SHELLFONT
    // includes DS_SETFONT, which is why a font block has to follow the caption.
    AppendU32(&d, WS_POPUP | DS_SHELLFONT);
    AppendU16(&d, 1);
    for (std::uint16_t v : {0, 0, 10, 10})
        AppendU16(&d, v);
    // Menu, window class and caption are each a single zero word when absent or empty.
    AppendU16(&d, 0);
    AppendU16(&d, 0);
    AppendU16(&d, 0); // empty caption
    // Point size, weight, italic, character set and face name. A plain template has no weight,
    // italic or character set, so reading this block in the plain way would start the face name
    // too early.
    AppendU16(&d, 8);
    AppendU16(&d, 700);
    d.push_back(1);   // italic
    d.push_back(128); // character set
    AppendUtf16z(&d, Units("Tahoma"));
    Align4(&d);
    // An extended item starts with its help id and extended style, and its style comes third.
    AppendU32(&d, 88);
    AppendU32(&d, WS_EX_CLIENTEDGE);
    AppendU32(&d, WS_CHILD);
    for (std::uint16_t v : {1, 1, 2, 2})
        AppendU16(&d, v);
    // Cut to 16 bits this would come back as 4464.
    AppendU32(&d, 70000); // extended templates have 32-bit ids
    AppendOrdinal(&d, CONTROL_CLASS_EDIT);
    // An empty title, then no creation data.
    AppendU16(&d, 0);
    AppendU16(&d, 0);

    CResourceSet set;
    std::string error;
    const std::vector<std::uint8_t> image = MakeRes({MakeRecord(RESOURCE_TYPE_DIALOG, 3, d)});
    ASSERT_TRUE(set.Parse(image, &error)) << error;
    DIALOG_TEMPLATE dialog;
    ASSERT_TRUE(set.LoadDialog(3, &dialog, &error)) << error;
    EXPECT_TRUE(dialog.extended);
    EXPECT_EQ(dialog.help_id, 77u);
    EXPECT_EQ(dialog.caption, "");
    EXPECT_EQ(dialog.point_size, 8);
    EXPECT_EQ(dialog.weight, 700);
    EXPECT_TRUE(dialog.italic);
    EXPECT_EQ(dialog.charset, 128);
    EXPECT_EQ(dialog.font_face, "Tahoma");
    ASSERT_EQ(dialog.items.size(), 1u);
    EXPECT_EQ(dialog.items[0].help_id, 88u);
    EXPECT_EQ(dialog.items[0].ex_style, static_cast<std::uint32_t>(WS_EX_CLIENTEDGE));
    EXPECT_EQ(dialog.items[0].id, 70000);
    EXPECT_EQ(dialog.items[0].window_class.ordinal, CONTROL_CLASS_EDIT);
    EXPECT_EQ(dialog.items[0].title.text, "");
}

TEST(ResourceFormats, StringsKeepingTheirNul)
{
    // Block 1 holds strings 0 to 15; a script compiled with /N stores each with its NUL.
    std::vector<std::uint8_t> block;
    // The length counts the NUL: H, i and 0.
    AppendU16(&block, 3);
    for (std::uint16_t unit : Units("Hi"))
        AppendU16(&block, unit);
    AppendU16(&block, 0);
    // Strings 1 to 14 are empty, so the next word appended is the length of string 15.
    for (int i = 1; i < 15; ++i)
        AppendU16(&block, 0);
    // One character and no NUL, in the same block as a string that has one. This shows that a
    // final NUL is dropped when present and that a last character which is not NUL stays.
    AppendU16(&block, 1);
    AppendU16(&block, 0x672B); // 末

    CResourceSet set;
    std::string error, text;
    const std::vector<std::uint8_t> image = MakeRes({MakeRecord(RESOURCE_TYPE_STRING, 1, block)});
    ASSERT_TRUE(set.Parse(image, &error)) << error;
    ASSERT_TRUE(set.CheckAll(&error)) << error;
    ASSERT_TRUE(set.LoadString(0, &text, &error)) << error;
    EXPECT_EQ(text, "Hi");
    ASSERT_TRUE(set.LoadString(15, &text, &error)) << error;
    EXPECT_EQ(text, "末");
    // A length of zero means that the string does not exist, so the load fails instead of giving
    // an empty text.
    EXPECT_FALSE(set.LoadString(1, &text, &error));
    EXPECT_EQ(error, "STRING 1: not found");
}

// String table blocks holding `strings` from string `first_id` on; ids before it are empty.
std::vector<RES_RECORD> StringBlocks(int first_id,
                                     const std::vector<std::vector<std::uint16_t>>& strings)
{
    std::vector<RES_RECORD> blocks;
    // One past the last id held.
    const int end_id = first_id + static_cast<int>(strings.size());
    // Starts at string 0 even when first_id is larger, so blocks wholly before it are made too,
    // with 16 empty strings each.
    for (int block_start = 0; block_start < end_id; block_start += 16)
    {
        std::vector<std::uint8_t> block;
        for (int id = block_start; id < block_start + 16; ++id)
        {
            const bool held = id >= first_id && id < end_id;
            // A named object, so that both arms of the choice below are lvalues and the reference
            // binds without copying the units.
            const std::vector<std::uint16_t> none;
            const std::vector<std::uint16_t>& units = held ? strings[id - first_id] : none;
            AppendU16(&block, static_cast<std::uint16_t>(units.size()));
            for (std::uint16_t unit : units)
                AppendU16(&block, unit);
        }
        // Blocks are numbered from 1: the one starting at string 16 is block 2.
        blocks.push_back(MakeRecord(RESOURCE_TYPE_STRING,
                                    static_cast<std::uint16_t>(block_start / 16 + 1), block));
    }
    return blocks;
}

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool IsValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t code_point = lead;
        // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80
        // decodes to 0, below the 0x80 required for two bytes.
        char32_t smallest = 0;
        // Lead bytes below 0x80 match no branch and keep the length of 1. Stray continuation bytes
        // and those from 0xF8 up end in the last branch and are rejected.
        if (lead >= 0xF0 && lead < 0xF8)
            length = 4, code_point = lead & 0x07, smallest = 0x10000;
        else if (lead >= 0xE0 && lead < 0xF0)
            length = 3, code_point = lead & 0x0F, smallest = 0x800;
        else if (lead >= 0xC0 && lead < 0xE0)
            length = 2, code_point = lead & 0x1F, smallest = 0x80;
        else if (lead >= 0x80)
            return false;
        // Written as a subtraction, which cannot wrap because i is below the size here. It keeps
        // the loop below from reading past the end.
        if (length > text.size() - i)
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C2 80 gives 2, then 2 << 6 | 0 = 0x80.
            code_point = code_point << 6 | (next & 0x3F);
        }
        // ED A0 80, for instance, has the right shape and length but decodes to U+D800, so it is
        // refused here.
        if (code_point < smallest || code_point > 0x10FFFF ||
            (code_point >= 0xD800 && code_point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

const std::string REPLACEMENT = "\xEF\xBF\xBD"; // U+FFFD

// Code units as hexadecimal numbers, for failure messages.
std::string Hex(const std::vector<std::uint16_t>& units)
{
    std::string text;
    // Holds a space, four digits and the NUL.
    char unit_text[8];
    for (std::uint16_t unit : units)
    {
        std::snprintf(unit_text, sizeof unit_text, " %04X", unit);
        text += unit_text;
    }
    return text;
}

TEST(ResourceFormats, Utf16BecomesUtf8AtEveryBoundary)
{
    struct UTF16_CASE
    {
        const char* what;
        std::vector<std::uint16_t> units;
        std::string utf8;
    };
    // The order matters for the split pair: its halves are neighbouring strings, so a decoder that
    // reads past a string's length would join them. With two high surrogates, the first becomes
    // U+FFFD and the second pairs with the low one to give U+10FC00, F4 8F B0 80.
    const std::vector<UTF16_CASE> cases = {
        {"U+007F, the last of one byte", {0x7F}, "\x7F"},
        {"U+0080, the first of two bytes", {0x80}, "\xC2\x80"},
        {"U+07FF, the last of two bytes", {0x7FF}, "\xDF\xBF"},
        {"U+0800, the first of three bytes", {0x800}, "\xE0\xA0\x80"},
        {"U+D7FF, just below the surrogates", {0xD7FF}, "\xED\x9F\xBF"},
        {"U+E000, just above them", {0xE000}, "\xEE\x80\x80"},
        {"U+FFFF, the last of three bytes", {0xFFFF}, "\xEF\xBF\xBF"},
        {"U+10000, the first pair", {0xD800, 0xDC00}, "\xF0\x90\x80\x80"},
        {"U+10FFFF, the last pair", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
        {"a lone high surrogate", {'a', 0xD800, 'b'}, "a" + REPLACEMENT + "b"},
        {"a lone low surrogate", {'a', 0xDFFF, 'b'}, "a" + REPLACEMENT + "b"},
        {"two low surrogates", {0xDC00, 0xDC00}, REPLACEMENT + REPLACEMENT},
        {"a low surrogate before a high one", {0xDC00, 0xD800}, REPLACEMENT + REPLACEMENT},
        {"two high surrogates, then a low one",
         {0xD800, 0xDBFF, 0xDC00},
         REPLACEMENT + "\xF4\x8F\xB0\x80"},
        // A pair split between two strings belongs to neither.
        {"a pair cut at the end of a string", {'a', 0xD83D}, "a" + REPLACEMENT},
        {"the rest of it starting the next", {0xDE00, 'b'}, REPLACEMENT + "b"},
        {"a high surrogate ending the data", {'z', 0xDBFF}, "z" + REPLACEMENT},
    };
    // The last case is the last string of its block, so its data ends the resource.
    const int first_id = (16 - static_cast<int>(cases.size()) % 16) % 16;
    std::vector<std::vector<std::uint16_t>> strings;
    for (const UTF16_CASE& c : cases)
        strings.push_back(c.units);
    // The 17 cases give a first_id of 15, so they take ids 15 to 31. The last is the final string
    // of block 2, where looking for a second surrogate would leave the data.
    const std::vector<std::uint8_t> image = MakeRes(StringBlocks(first_id, strings));
    CResourceSet set;
    std::string error;
    ASSERT_TRUE(set.Parse(image, &error)) << error;
    ASSERT_TRUE(set.CheckAll(&error)) << error;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        std::string text;
        ASSERT_TRUE(set.LoadString(first_id + static_cast<int>(i), &text, &error)) << error;
        EXPECT_EQ(text, cases[i].utf8) << cases[i].what << ":" << Hex(cases[i].units);
    }
}

// The text reaches toolkits that reject malformed UTF-8: every sequence of up to three units
// around the encoding's boundaries comes out well-formed.
TEST(ResourceFormats, Utf16OfAnyShapeBecomesValidUtf8)
{
    // 13 units give 13 + 169 + 2197 = 2379 strings. None is empty, so each must load, and with a
    // first id of 0 the index in the list is also the string's id.
    const std::vector<std::uint16_t> boundaries = {0x0041, 0x007F, 0x0080, 0x07FF, 0x0800,
                                                   0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF,
                                                   0xE000, 0xFFFD, 0xFFFF};
    std::vector<std::vector<std::uint16_t>> strings;
    for (std::uint16_t a : boundaries)
    {
        strings.push_back({a});
        for (std::uint16_t b : boundaries)
        {
            strings.push_back({a, b});
            for (std::uint16_t c : boundaries)
                strings.push_back({a, b, c});
        }
    }
    const std::vector<std::uint8_t> image = MakeRes(StringBlocks(0, strings));
    CResourceSet set;
    std::string error;
    ASSERT_TRUE(set.Parse(image, &error)) << error;
    for (std::size_t i = 0; i < strings.size(); ++i)
    {
        std::string text;
        ASSERT_TRUE(set.LoadString(static_cast<int>(i), &text, &error)) << error;
        // Checks that the text is well-formed and not what it says. The exact bytes are the
        // subject of the boundary test before this one.
        ASSERT_TRUE(IsValidUtf8(text)) << "from units" << Hex(strings[i]);
    }
}

// A header with string type and name, as a script's custom resources have.
std::vector<std::uint8_t> NamedEntry(const std::string& type, const std::string& name,
                                     std::uint32_t stated_header_size = 0)
{
    std::vector<std::uint8_t> entry;
    AppendU32(&entry, 4); // data size
    // Filled in further down, because the size depends on the names and the padding after them.
    AppendU32(&entry, 0); // header size, below
    AppendUtf16z(&entry, Units(type));
    AppendUtf16z(&entry, Units(name));
    // For "PNG" and "LOGO", 8 bytes of sizes, 8 and 10 of text make 26, padded to 28. The four
    // words that follow bring the header to 44.
    Align4(&entry);
    for (int i = 0; i < 4; ++i)
        AppendU32(&entry, 0);
    // Must run before the data is appended, since the header size does not include it. A stated
    // size of 0 means the true one, and another value makes a header that lies about itself.
    PutU32(&entry, 4,
           stated_header_size != 0 ? stated_header_size : static_cast<std::uint32_t>(entry.size()));
    AppendU32(&entry, 0x12345678); // data
    return entry;
}

TEST(ResourceFormats, NamedResourcesAreKeptApart)
{
    // An image without resources is just the empty leading entry of 32 bytes, so the entry added
    // behind it starts at 0x20 and is aligned.
    std::vector<std::uint8_t> image = MakeRes({});
    const std::vector<std::uint8_t> entry = NamedEntry("PNG", "LOGO");
    image.insert(image.end(), entry.begin(), entry.end());
    CResourceSet set;
    std::string error;
    ASSERT_TRUE(set.Parse(image, &error)) << error;
    // A type given by name has no loader here, and its mere presence must not count as damage.
    EXPECT_TRUE(set.CheckAll(&error)) << error;

    // A header too short for its names.
    std::vector<std::uint8_t> damaged = MakeRes({});
    // The names end at byte 52 of the header (8 + 22 + 22), but it claims to be 32 bytes long, so
    // reading them must stop at the stated end.
    const std::vector<std::uint8_t> bad = NamedEntry("CUSTOMTYPE", "CUSTOMNAME", 32);
    damaged.insert(damaged.end(), bad.begin(), bad.end());
    EXPECT_FALSE(set.Parse(damaged, &error));
    EXPECT_EQ(error,
              "resource image: entry 1 at offset 0x20: type and name run past the end of its "
              "header");
}

// A picture described by functions of x and y, with y = 0 as the top row. The stored and the
// expected colours have red and blue in opposite places, which is why the cases convert with Abgr
// or swap them by hand.
struct DIB_CASE
{
    const char* what;
    int bits;
    std::vector<std::uint32_t> palette;                  // 0xRRGGBB
    std::function<std::uint32_t(int x, int y)> stored;   // index, or 0xAARRGGBB
    std::function<bool(int x, int y)> masked;            // AND-mask bit
    std::function<std::uint32_t(int x, int y)> expected; // 0xAABBGGRR
};

// Swaps red and blue and leaves alpha and green alone: 0xFF102030 becomes 0xFF302010. Applying it
// twice gives the first value back.
std::uint32_t Abgr(std::uint32_t argb)
{
    return (argb & 0xFF00FF00u) | (argb & 0xFF) << 16 | (argb >> 16 & 0xFF);
}

// 3 × 2 pixels: an odd width, so that rows need padding at every depth.
constexpr int W = 3, H = 2;

// Writes an icon image as a 40-byte BITMAPINFOHEADER, the palette, the colour rows and then the
// mask rows. Rows run from the bottom up, so both loops start at H - 1. The case's functions are
// called once for each pixel and know nothing of this order.
std::vector<std::uint8_t> Dib(const DIB_CASE& c)
{
    std::vector<std::uint8_t> dib;
    AppendU32(&dib, 40);
    AppendU32(&dib, W);
    // The height covers the colour rows and the mask rows together, so it is 4 for a picture of 2
    // rows.
    AppendU32(&dib, 2 * H);
    AppendU16(&dib, 1);
    AppendU16(&dib, static_cast<std::uint16_t>(c.bits));
    for (std::uint32_t v : {0u, 0u, 0u, 0u})
        AppendU32(&dib, v);
    // Number of palette colours, 0 for the 24-bit and 32-bit cases, which have none.
    AppendU32(&dib, static_cast<std::uint32_t>(c.palette.size()));
    AppendU32(&dib, 0);
    for (std::uint32_t rgb : c.palette)
        AppendU32(&dib, rgb); // B, G, R, 0 in little-endian order
    for (int y = H - 1; y >= 0; --y)
    {
        // Rows are rounded up to whole groups of four bytes: 3 pixels of 24 bits need 9 bytes and
        // take 12.
        std::vector<std::uint8_t> row((W * c.bits + 31) / 32 * 4, 0);
        for (int x = 0; x < W; ++x)
        {
            const std::uint32_t v = c.stored(x, y);
            // Below 8 bits several pixels share a byte, the leftmost in the high bits. At 4 bits,
            // x = 1 goes to byte 0 with shift 0 and x = 2 to byte 1 with shift 4. The bits are
            // combined with |= to keep the neighbour's.
            if (c.bits < 8)
                row[x * c.bits / 8] |=
                    static_cast<std::uint8_t>(v << (8 - c.bits - x * c.bits % 8));
            // Lowest byte first, so 0x102030 is stored as 30 20 10: blue, green, red. Below 8 bits
            // the count is 0 and the loop does nothing.
            for (int b = 0; b < c.bits / 8; ++b)
                row[x * c.bits / 8 + b] = static_cast<std::uint8_t>(v >> (8 * b));
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    for (int y = H - 1; y >= 0; --y)
    {
        // One bit per pixel, padded to four bytes. Writing just the first byte is enough while W
        // is at most 8. The pixel at x = 2 is bit 0x20.
        std::vector<std::uint8_t> row(4, 0);
        for (int x = 0; x < W; ++x)
            if (c.masked(x, y))
                row[0] |= static_cast<std::uint8_t>(0x80 >> x);
        dib.insert(dib.end(), row.begin(), row.end());
    }
    return dib;
}

// A group of one image, listed as `listed_width` × `listed_height` (0 stands for 256).
std::vector<std::uint8_t> OneImageGroup(std::uint8_t listed_width, std::uint8_t listed_height,
                                        int bit_count, std::size_t image_size,
                                        std::uint16_t icon_id)
{
    std::vector<std::uint8_t> group;
    // Reserved word, type 1 for icons, and the count of one image.
    AppendU16(&group, 0);
    AppendU16(&group, 1);
    AppendU16(&group, 1);
    group.insert(group.end(), {listed_width, listed_height, 0, 0});
    AppendU16(&group, 1);
    AppendU16(&group, static_cast<std::uint16_t>(bit_count));
    AppendU32(&group, static_cast<std::uint32_t>(image_size));
    // The link between the two resources: this has to be the name of the RT_ICON record.
    AppendU16(&group, icon_id);
    return group;
}

TEST(ResourceFormats, IconDepths)
{
    // Masks the top right pixel alone, so a mask that is flipped or mirrored makes another pixel
    // transparent.
    const auto corner = [](int x, int y) { return x == 2 && y == 0; };
    const auto none = [](int, int) { return false; };
    // A different colour for each pixel. The largest, at (2, 1), is 0x306090 + 0x40 = 0x3060D0, so
    // no channel carries into the next.
    const auto rgb = [](int x, int y)
    { return 0x102030u * static_cast<std::uint32_t>(x + 1) + 0x40u * y; };
    // Some of the functions capture corner and rgb by reference, which holds because the table
    // does not outlive them. Where the mask applies, a masked pixel keeps its colour and loses its
    // alpha.
    const std::vector<DIB_CASE> cases = {
        {"1 bit",
         1,
         {0x000000, 0xFFFFFF},
         [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 2); },
         corner,
         [&](int x, int y)
         { return (corner(x, y) ? 0u : 0xFF000000u) | ((x + y) % 2 != 0 ? 0xFFFFFFu : 0u); }},
        {"8 bits, 200 colours", 8,
         []
         {
             std::vector<std::uint32_t> palette;
             // Red, green and blue follow different formulas, so swapped channels show. 200
             // colours are fewer than the 256 that 8 bits allow, so the pixels' position depends
             // on the stated count.
             for (std::uint32_t i = 0; i < 200; ++i)
                 palette.push_back(i << 16 | (255 - i) << 8 | i / 2);
             return palette;
         }(),
         [](int x, int y) { return static_cast<std::uint32_t>(x * 50 + y * 7); }, corner,
         [&](int x, int y)
         {
             // At (2, 0) the index is 100: blue 50, green 155, red 100, and masked, which gives
             // 0x00329B64. The largest index used is 107, inside the palette.
             const std::uint32_t i = static_cast<std::uint32_t>(x * 50 + y * 7);
             return (corner(x, y) ? 0u : 0xFF000000u) | (i / 2) << 16 | (255 - i) << 8 | i;
         }},
        {"24 bits",
         24,
         {},
         rgb,
         corner,
         [&](int x, int y) { return (corner(x, y) ? 0u : 0xFF000000u) | Abgr(rgb(x, y)); }},
        // An alpha channel overrides the mask.
        {"32 bits with alpha",
         32,
         {},
         [&](int x, int y) { return static_cast<std::uint32_t>(x * 60 + 10) << 24 | rgb(x, y); },
         corner,
         [&](int x, int y)
         { return Abgr(static_cast<std::uint32_t>(x * 60 + 10) << 24 | rgb(x, y)); }},
        {"32 bits without alpha",
         32,
         {},
         rgb,
         corner,
         [&](int x, int y) { return (corner(x, y) ? 0u : 0xFF000000u) | Abgr(rgb(x, y)); }},
        {"4 bits, no mask", 4, std::vector<std::uint32_t>(16, 0x00FF00),
         [](int, int) { return 15u; }, none, [](int, int) { return 0xFF00FF00u; }},
    };
    for (const DIB_CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> image =
            MakeRes({MakeRecord(RESOURCE_TYPE_ICON, 5, Dib(c)),
                     MakeRecord(RESOURCE_TYPE_GROUP_ICON, 1,
                                OneImageGroup(W, H, c.bits, Dib(c).size(), 5))});
        CResourceSet set;
        std::string error;
        ASSERT_TRUE(set.Parse(image, &error)) << error;
        ICON_GROUP icon;
        ASSERT_TRUE(set.LoadIconGroup(1, &icon, &error)) << error;
        ASSERT_EQ(icon.images.size(), 1u);
        EXPECT_EQ(icon.images[0].bit_count, c.bits);
        // Asserted because the loop below indexes the pixels by W and H.
        ASSERT_EQ(icon.images[0].pixels.size(), static_cast<std::size_t>(W * H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                EXPECT_EQ(icon.images[0].pixels[y * W + x], c.expected(x, y))
                    << std::hex << "(" << x << ", " << y << ")";
    }
}

// A 1-bit icon image of any size: white where `white` says, black elsewhere.
std::vector<std::uint8_t> OneBitDib(int width, int height,
                                    const std::function<bool(int x, int y)>& white,
                                    const std::function<bool(int x, int y)>& masked)
{
    std::vector<std::uint8_t> dib;
    AppendU32(&dib, 40);
    AppendU32(&dib, static_cast<std::uint32_t>(width));
    // Doubled for the mask rows that follow the colour rows.
    AppendU32(&dib, static_cast<std::uint32_t>(2 * height));
    AppendU16(&dib, 1);
    AppendU16(&dib, 1);
    // The remaining header fields. A count of 0 colours stands for the full palette of the depth,
    // which is the two entries appended next.
    for (int i = 0; i < 6; ++i)
        AppendU32(&dib, 0);
    AppendU32(&dib, 0x000000);
    AppendU32(&dib, 0xFFFFFF);
    // A width of 256 gives 32 bytes a row, and 257 gives 36.
    const std::size_t row_bytes = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    // Colours first, then the mask: at one bit per pixel both have the same layout, so one loop
    // writes them. Pointers avoid copying the functions.
    for (const auto* bits : {&white, &masked})
    {
        for (int y = height - 1; y >= 0; --y)
        {
            std::vector<std::uint8_t> row(row_bytes, 0);
            for (int x = 0; x < width; ++x)
                if ((*bits)(x, y))
                    row[x / 8] |= static_cast<std::uint8_t>(0x80 >> x % 8);
            dib.insert(dib.end(), row.begin(), row.end());
        }
    }
    return dib;
}

TEST(ResourceFormats, IconSidesOf256AreListedAs0)
{
    // A group lists each side in one byte, which cannot hold 256, so 0 stands for it. A side of
    // 257 cut to a byte is listed as 1.
    struct SIDE_CASE
    {
        const char* what;
        int width, height;
        std::uint8_t listed_width, listed_height;
        const char* error; // nullptr: read
    };
    const SIDE_CASE cases[] = {
        {"256 × 256", 256, 256, 0, 0, nullptr},
        {"256 wide", 256, 16, 0, 16, nullptr},
        {"256 high", 16, 256, 16, 0, nullptr},
        {"257 wide", 257, 16, 1, 16,
         "ICON group 1: image 1 (RT_ICON 5): 257 × 32 is not the doubled size of an icon of at "
         "most 256 × 256"},
    };
    // Neither pattern is symmetric, so a flipped or shifted image shows.
    const auto white = [](int x, int y) { return (3 * x + 5 * y) % 7 == 0; };
    // A triangle of 25 pixels in the top left corner: 9 in the top row, then 7, 5, 3 and 1.
    const auto masked = [](int x, int y) { return x + 2 * y < 9; };
    for (const SIDE_CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> dib = OneBitDib(c.width, c.height, white, masked);
        const std::vector<std::uint8_t> image =
            MakeRes({MakeRecord(RESOURCE_TYPE_ICON, 5, dib),
                     MakeRecord(RESOURCE_TYPE_GROUP_ICON, 1,
                                OneImageGroup(c.listed_width, c.listed_height, 1, dib.size(), 5))});
        CResourceSet set;
        std::string error;
        ASSERT_TRUE(set.Parse(image, &error)) << error;
        ICON_GROUP icon;
        // The whole message is compared here, and there is no picture to look at afterwards.
        if (c.error != nullptr)
        {
            EXPECT_FALSE(set.LoadIconGroup(1, &icon, &error));
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_TRUE(set.LoadIconGroup(1, &icon, &error)) << error;
        ASSERT_EQ(icon.images.size(), 1u);
        // These stop the test on a wrong size, because the loops below index the pixels by the
        // expected width and height.
        ASSERT_EQ(icon.images[0].width, c.width);
        ASSERT_EQ(icon.images[0].height, c.height);
        // Mismatches are counted and checked once, so that a shifted 256 × 256 picture gives one
        // failure and not tens of thousands.
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += icon.images[0].pixels[static_cast<std::size_t>(y) * c.width + x] !=
                         ((masked(x, y) ? 0u : 0xFF000000u) | (white(x, y) ? 0xFFFFFFu : 0u));
        EXPECT_EQ(wrong, 0);
    }
}

// Resource ids are 16 bits: 65535 is an id like any other, and 65536 is none.
TEST(ResourceFormats, ResourcesNumbered65535AreFound)
{
    std::vector<std::uint8_t> dialog;
    AppendU32(&dialog, WS_POPUP);
    AppendU32(&dialog, 0);
    for (int i = 0; i < 5; ++i)
        AppendU16(&dialog, 0); // no items, at (0, 0), 0 × 0
    for (int i = 0; i < 3; ++i)
        AppendU16(&dialog, 0); // no menu, the dialog class, no caption
    // String 65535 is the last of block 4096.
    std::vector<std::uint8_t> strings;
    // Fifteen empty strings put the text at the last place of the block: (4096 - 1) * 16 + 15 =
    // 65535.
    for (int i = 0; i < 15; ++i)
        AppendU16(&strings, 0);
    AppendU16(&strings, 4);
    for (std::uint16_t unit : Units("last"))
        AppendU16(&strings, unit);
    const std::vector<std::uint8_t> dib = OneBitDib(
        16, 16, [](int x, int) { return x < 8; }, [](int, int) { return false; });

    // Dialog 0 is there so that an id of 65536 cut to 16 bits would find something. The group and
    // its image share the number 65535, so the lookup by the group is tested at the limit too.
    const std::vector<std::uint8_t> image = MakeRes({
        MakeRecord(RESOURCE_TYPE_DIALOG, 0, dialog),
        MakeRecord(RESOURCE_TYPE_DIALOG, 65535, dialog),
        MakeRecord(RESOURCE_TYPE_STRING, 4096, strings),
        MakeRecord(RESOURCE_TYPE_ICON, 65535, dib),
        MakeRecord(RESOURCE_TYPE_GROUP_ICON, 65535, OneImageGroup(16, 16, 1, dib.size(), 65535)),
    });
    CResourceSet set;
    std::string error;
    ASSERT_TRUE(set.Parse(image, &error)) << error;
    ASSERT_TRUE(set.CheckAll(&error)) << error;
    DIALOG_TEMPLATE loaded;
    EXPECT_TRUE(set.LoadDialog(65535, &loaded, &error)) << error;
    EXPECT_EQ(loaded.style, static_cast<std::uint32_t>(WS_POPUP));
    std::string text;
    EXPECT_TRUE(set.LoadString(65535, &text, &error)) << error;
    EXPECT_EQ(text, "last");
    ICON_GROUP icon;
    ASSERT_TRUE(set.LoadIconGroup(65535, &icon, &error)) << error;
    ASSERT_EQ(icon.images.size(), 1u);
    // x = 7 is the last white pixel of the top row. It is not masked, so its alpha is 0xFF.
    EXPECT_EQ(icon.images[0].pixels[7], 0xFFFFFFFFu);
    // Not dialog 0 under a cut-off id.
    EXPECT_FALSE(set.LoadDialog(65536, &loaded, &error));
    EXPECT_EQ(error, "DIALOG 65536: not found");
}

} // namespace
