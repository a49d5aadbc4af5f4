// The program's compiled resource script read back through the loader.
#include "app/resource.h"
#include "icon_source.h"
#include "program_resources.h"
#include "ui/resources/resource_language.h"
#include "ui/resources/resources.h"
#include "ui/window_styles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace
{

// Every control is a visible child of its dialog.
constexpr std::uint32_t CONTROL = WS_CHILD | WS_VISIBLE;
// Both dialogs must name this font. The test compares the whole string, so its full-width letters
// count and a half-width spelling would not match.
const char* const DIALOG_FONT = "ＭＳ Ｐゴシック";

// What one control of a template must decode to. A non-zero title_ordinal takes precedence and
// title is then ignored. The About box's icon has 128 beside a nullptr title, so that nullptr does
// not mean "any text" there.
struct EXPECTED_ITEM
{
    std::uint16_t window_class;
    const char* title; // nullptr: the program's own text, any non-empty one
    int title_ordinal; // when the title names a resource instead
    // Static controls share -1. A plain template stores ids in 16 bits, so for dialog 100 this
    // also requires 0xFFFF to come back as a signed number.
    int id;
    // Dialog units as written in the template, not pixels.
    int x, y, cx, cy;
    std::uint32_t style;
};

// Holds only what differs from dialog to dialog. Language, font, point size, help id, menu and
// window class are checked as constants in the test, so a dialog that differs in one of those
// needs a new field here.
struct EXPECTED_DIALOG
{
    int id;
    bool extended;
    std::uint32_t style;
    std::uint32_t ex_style;
    int x, y, cx, cy;
    const char* caption;
    int weight;
    bool italic;
    int charset;
    // In template order, since the test pairs items by index. That order is also the order in
    // which Tab visits the controls, so moving an entry is a change of behaviour.
    std::vector<EXPECTED_ITEM> items;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for the caller's loop.
const std::vector<EXPECTED_DIALOG>& ExpectedDialogs()
{
    static const std::vector<EXPECTED_DIALOG> dialogs = {
        {102,
         true,
         WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT,
         WS_EX_APPWINDOW,
         0,
         0,
         326,
         273,
         "quorle",
         0,
         false,
         1,
         {
             {CONTROL_CLASS_BUTTON, "OK", 0, 1, 7, 7, 50, 14,
              CONTROL | BS_DEFPUSHBUTTON | WS_TABSTOP},
             {CONTROL_CLASS_BUTTON, "ｷｬﾝｾﾙ", 0, 2, 7, 28, 50, 14,
              CONTROL | BS_PUSHBUTTON | WS_TABSTOP},
             {CONTROL_CLASS_BUTTON, "Render", 0, 1000, 7, 49, 51, 28,
              CONTROL | BS_PUSHBUTTON | WS_TABSTOP},
         }},
        // A plain template stores no weight, italic flag or character set.
        {100,
         false,
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
         0,
         0,
         0,
         235,
         55,
         "quorleのﾊﾞｰｼﾞｮﾝ情報",
         0,
         false,
         0,
         {
             {CONTROL_CLASS_STATIC, nullptr, 128, -1, 11, 17, 20, 20, CONTROL | SS_ICON},
             {CONTROL_CLASS_STATIC, "quorle Version 1.0", 0, -1, 40, 10, 119, 8,
              CONTROL | SS_LEFT | SS_NOPREFIX | WS_GROUP},
             {CONTROL_CLASS_STATIC, nullptr, 0, -1, 40, 25, 119, 8, CONTROL | SS_LEFT | WS_GROUP},
             {CONTROL_CLASS_BUTTON, "OK", 0, 1, 178, 7, 50, 14,
              CONTROL | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
         }},
    };
    return dialogs;
}

// GoogleTest makes a new fixture object for each test, so each one parses the image afresh and
// nothing loaded or reported in one test reaches another.
class ProgramResources : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests below may take it that
    // the image parsed and passed its check.
    void SetUp() override
    {
        ASSERT_TRUE(m_set.Parse(ProgramResourceImage(), &m_error)) << m_error;
        ASSERT_TRUE(m_set.CheckAll(&m_error)) << m_error;
    }

    CResourceSet m_set;
    // Receives the loader's message. Failed assertions print it, and the tests for absent
    // resources compare its exact text.
    std::string m_error;
};

TEST(ResourceIdentifiers, HaveTheirNumbers)
{
    // The other tests here look resources up by plain number, such as 100 and 128, and this table
    // ties the names to those numbers. IDM_ABOUTBOX goes into the window menu, where Windows uses
    // the low four bits of a command itself, so it has to be a multiple of 16.
    const std::pair<int, int> identifiers[] = {
        {IDD_ABOUTBOX, 100},
        {IDS_ABOUTBOX, 101},
        {IDD_RENDER_DIALOG, 102},
        {IDR_APPICON, 128},
        {IDC_RENDER, 1000},
        {IDM_ABOUTBOX, 0x0010},
        {IDOK, 1},
        {IDCANCEL, 2},
        {IDC_STATIC, -1},
        {IDS_PICTURE_GRADIENT, 103},
        {IDS_PICTURE_SPHERE, 104},
    };
    for (const auto& [value, expected] : identifiers)
        EXPECT_EQ(value, expected);
}

TEST_F(ProgramResources, DialogTemplatesAreAsDesigned)
{
    for (const EXPECTED_DIALOG& expected : ExpectedDialogs())
    {
        SCOPED_TRACE("dialog " + std::to_string(expected.id));
        // Declared inside the loop so that no field decoded for one dialog can be left over to
        // satisfy the checks of the next.
        DIALOG_TEMPLATE dialog;
        ASSERT_TRUE(m_set.LoadDialog(expected.id, &dialog, &m_error)) << m_error;
        EXPECT_EQ(dialog.extended, expected.extended);
        // The whole word is compared, so an extra style bit fails just as a missing one does. The
        // value is printed in hex because the flags can be read off that way.
        EXPECT_EQ(dialog.style, expected.style) << std::hex << dialog.style;
        EXPECT_EQ(dialog.ex_style, expected.ex_style) << std::hex << dialog.ex_style;
        EXPECT_EQ(dialog.x, expected.x);
        EXPECT_EQ(dialog.y, expected.y);
        EXPECT_EQ(dialog.cx, expected.cx);
        EXPECT_EQ(dialog.cy, expected.cy);
        EXPECT_EQ(dialog.caption, expected.caption);
        // The low ten bits are the language and the bits above them the sublanguage: 0x11 + (1 <<
        // 10) = 0x0411.
        EXPECT_EQ(dialog.language, 0x0411) << "LANG_JAPANESE, SUBLANG_DEFAULT";
        EXPECT_EQ(dialog.point_size, 9);
        EXPECT_EQ(dialog.font_face, DIALOG_FONT);
        EXPECT_EQ(dialog.weight, expected.weight);
        EXPECT_EQ(dialog.italic, expected.italic);
        EXPECT_EQ(dialog.charset, expected.charset);
        EXPECT_EQ(dialog.help_id, 0u);
        // No menu and the dialog manager's own window class.
        EXPECT_FALSE(dialog.menu.is_ordinal);
        // An absent menu or class is an empty text that is not an ordinal, so both halves are
        // checked.
        EXPECT_EQ(dialog.menu.text, "");
        EXPECT_FALSE(dialog.window_class.is_ordinal);
        EXPECT_EQ(dialog.window_class.text, "");

        // Has to be fatal, because the loop below indexes dialog.items by the expected count.
        ASSERT_EQ(dialog.items.size(), expected.items.size());
        for (std::size_t i = 0; i < expected.items.size(); ++i)
        {
            SCOPED_TRACE("item " + std::to_string(i + 1));
            const DIALOG_ITEM& item = dialog.items[i];
            const EXPECTED_ITEM& want = expected.items[i];
            EXPECT_TRUE(item.window_class.is_ordinal);
            EXPECT_EQ(item.window_class.ordinal, want.window_class);
            // Zero means that no resource is named, so the title is then text: compared exactly if
            // one is given, otherwise only required not to be empty.
            if (want.title_ordinal != 0)
            {
                EXPECT_TRUE(item.title.is_ordinal);
                EXPECT_EQ(item.title.ordinal, want.title_ordinal);
            }
            else
            {
                EXPECT_FALSE(item.title.is_ordinal);
                if (want.title != nullptr)
                    EXPECT_EQ(item.title.text, want.title);
                else
                    EXPECT_FALSE(item.title.text.empty());
            }
            EXPECT_EQ(item.id, want.id);
            EXPECT_EQ(item.x, want.x);
            EXPECT_EQ(item.y, want.y);
            EXPECT_EQ(item.cx, want.cx);
            EXPECT_EQ(item.cy, want.cy);
            EXPECT_EQ(item.style, want.style) << std::hex << item.style;
            EXPECT_EQ(item.ex_style, 0u);
            EXPECT_TRUE(item.creation_data.empty());
        }
    }
}

TEST_F(ProgramResources, StringsAndTheirAbsentNeighbours)
{
    std::string text;
    // The About item, and the picture's two descriptions for assistive tools.
    const std::pair<int, const char*> strings[] = {
        {101, "quorle のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
        {103, "起動時のグラデーション"},
        {104, "レンダリングした球"},
    };
    for (const auto& [id, expected] : strings)
    {
        ASSERT_TRUE(m_set.LoadString(id, &text, &m_error)) << m_error;
        EXPECT_EQ(text, expected);
    }

    // 100 shares the block of 101 but is empty; 117 is in a block that does not exist.
    for (int id : {100, 102, 117, -1, 0x10000})
    {
        // Strings are stored in blocks of 16, numbered id / 16 + 1. 101 is in block 7, which
        // covers 96 to 111, while 117 would be in block 8. -1 and 0x10000 do not fit in 16 bits,
        // and must be refused rather than cut down to 65535 and 0.
        EXPECT_FALSE(m_set.LoadString(id, &text, &m_error)) << id;
        EXPECT_EQ(m_error, "STRING " + std::to_string(id) + ": not found");
    }
}

TEST_F(ProgramResources, AbsentResourcesAreNamed)
{
    DIALOG_TEMPLATE dialog;
    // 101 exists, but as a string. Numbers are separate for each resource type, so a dialog lookup
    // must not find it.
    EXPECT_FALSE(m_set.LoadDialog(101, &dialog, &m_error));
    EXPECT_EQ(m_error, "DIALOG 101: not found");
    ICON_GROUP group;
    EXPECT_FALSE(m_set.LoadIconGroup(1, &group, &m_error));
    EXPECT_EQ(m_error, "ICON group 1: not found");
}

TEST_F(ProgramResources, IconHasTheSourcesPixels)
{
    // The expected pixels come from the icon's source by a separate reader, so the loader is not
    // compared with its own output.
    const ICON_SOURCE source = ReadIconSource(QUORLE_ICON_SOURCE);
    ICON_GROUP group;
    ASSERT_TRUE(m_set.LoadIconGroup(128, &group, &m_error)) << m_error;
    // 32 × 32 and 16 × 16, both of 16 colours.
    ASSERT_EQ(group.images.size(), 2u);
    ASSERT_EQ(source.images.size(), 2u);
    // Fixes the order of the images as well as their sizes, since the loop pairs the two lists by
    // index.
    const int sizes[] = {32, 16};
    for (std::size_t i = 0; i < 2; ++i)
    {
        const ICON_IMAGE& image = group.images[i];
        const ICON_SOURCE_IMAGE& expected = source.images[i];
        SCOPED_TRACE("image " + std::to_string(image.width));
        EXPECT_EQ(image.width, sizes[i]);
        EXPECT_EQ(image.height, sizes[i]);
        EXPECT_EQ(image.bit_count, 4);
        ASSERT_EQ(image.width, expected.width);
        ASSERT_EQ(image.height, expected.height);
        // Checked before the pixel loops, which index up to width * height - 1. The 32 × 32 image
        // needs 1024 entries.
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width * image.height));
        int transparent = 0;
        for (int y = 0; y < image.height; ++y)
        {
            for (int x = 0; x < image.width; ++x)
            {
                const std::uint32_t want = source.Pixel(expected, x, y);
                // Rows follow one another without padding: in the 16-wide image, (3, 2) is at 2 *
                // 16 + 3 = 35. The top byte of a pixel is its alpha.
                const std::uint32_t got = image.pixels[y * image.width + x];
                // Under a transparent pixel the colour does not matter.
                if (want == 0)
                {
                    ++transparent;
                    ASSERT_EQ(got >> 24, 0u) << "(" << x << ", " << y << ")";
                }
                else
                {
                    ASSERT_EQ(got, want) << std::hex << "(" << x << ", " << y << ")";
                }
            }
        }
        // The rounded corners are see-through.
        EXPECT_GT(transparent, 0);
        // The first pixel is a corner, so it must be among the transparent ones.
        EXPECT_EQ(image.pixels[0] >> 24, 0u);
    }
}

TEST_F(ProgramResources, VersionBlockIsJapaneseAndDebug)
{
    VERSION_INFO version;
    ASSERT_TRUE(m_set.LoadVersion(&version, &m_error)) << m_error;
    const std::uint16_t one_0_0_1[] = {1, 0, 0, 1};
    // This form of std::equal takes its length from the first range alone, so four numbers are
    // read from file_version.
    EXPECT_TRUE(std::equal(std::begin(one_0_0_1), std::end(one_0_0_1), version.file_version));
    EXPECT_TRUE(std::equal(std::begin(one_0_0_1), std::end(one_0_0_1), version.product_version));
    EXPECT_EQ(version.file_flags_mask, static_cast<std::uint32_t>(VS_FFI_FILEFLAGSMASK));
    // VS_FF_DEBUG, the only flag set.
    EXPECT_EQ(version.file_flags, 0x1u);
    EXPECT_EQ(version.file_os, static_cast<std::uint32_t>(VOS__WINDOWS32));
    EXPECT_EQ(version.file_type, static_cast<std::uint32_t>(VFT_APP));
    EXPECT_EQ(version.file_subtype, static_cast<std::uint32_t>(VFT2_UNKNOWN));

    ASSERT_EQ(version.string_tables.size(), 1u);
    const VERSION_STRING_TABLE& table = version.string_tables[0];
    EXPECT_EQ(table.language, 0x0411);
    // 0x04B0 is 1200, the code page number of UTF-16.
    EXPECT_EQ(table.code_page, 0x04B0);
    // A map keeps one entry for each key, so a repeated key would make it smaller than the list it
    // was built from. The next line relies on that.
    std::map<std::string, std::string> strings(table.strings.begin(), table.strings.end());
    EXPECT_EQ(strings.size(), table.strings.size()) << "a key appears twice";
    // The copyright text is the program's own.
    ASSERT_EQ(strings.count("LegalCopyright"), 1u);
    EXPECT_FALSE(strings["LegalCopyright"].empty());
    // Taken out once checked, so that the rest can be compared as a whole map, where an unexpected
    // key fails as well as a missing one.
    strings.erase("LegalCopyright");
    const std::map<std::string, std::string> expected = {
        {"CompanyName", ""},
        {"FileDescription", "quorle MFC ｱﾌﾟﾘｹｰｼｮﾝ"},
        {"FileVersion", "1, 0, 0, 1"},
        {"InternalName", "quorle"},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "quorle.EXE"},
        {"ProductName", "quorle ｱﾌﾟﾘｹｰｼｮﾝ"},
        {"ProductVersion", "1, 0, 0, 1"},
    };
    EXPECT_EQ(strings, expected);

    // The same language and code page as the string table. Windows programs read this pair to find
    // the table, so the two have to agree.
    const std::vector<std::pair<std::uint16_t, std::uint16_t>> translation = {{0x0411, 0x04B0}};
    EXPECT_EQ(version.translations, translation);
}

#ifdef QUORLE_WINDRES_RES
// Everything a dialog template holds, as text, to compare two decodings.
std::string Describe(const DIALOG_TEMPLATE& d)
{
    std::ostringstream out;
    // The number sign and the quotes keep an ordinal apart from a text with the same digits: #128
    // is not "128".
    const auto name = [&](const RESOURCE_NAME& n)
    {
        if (n.is_ordinal)
            out << "#" << n.ordinal << " ";
        else
            out << "\"" << n.text << "\" ";
    };
    // std::hex stays in force on the stream until std::dec, so each group of numbers sets its own
    // base.
    out << std::hex << d.extended << " " << d.style << " " << d.ex_style << " " << d.help_id
        << std::dec << " " << d.x << "," << d.y << "," << d.cx << "," << d.cy << " " << d.caption
        << " " << d.point_size << " " << d.weight << " " << d.italic << " " << d.charset << " "
        << d.font_face << " ";
    name(d.menu);
    name(d.window_class);
    for (const DIALOG_ITEM& item : d.items)
    {
        // One line for each item, so that a failed comparison shows which control differs.
        out << "\n"
            << std::hex << item.style << " " << item.ex_style << " " << item.help_id << std::dec
            << " " << item.x << "," << item.y << "," << item.cx << "," << item.cy << " " << item.id
            << " " << item.creation_data.size() << " ";
        name(item.window_class);
        name(item.title);
    }
    return out.str();
}

// The Windows build compiles the same script with windres: it must mean the same there.
TEST_F(ProgramResources, WindresCompilesTheScriptAlike)
{
    std::ifstream in(QUORLE_WINDRES_RES, std::ios::binary);
    ASSERT_TRUE(in) << QUORLE_WINDRES_RES;
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration. The iterators work on the raw buffer, so bytes that look like white space are
    // kept.
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    CResourceSet windres;
    ASSERT_TRUE(windres.Parse(image, &m_error)) << m_error;
    ASSERT_TRUE(windres.CheckAll(&m_error)) << m_error;

    for (int id : {100, 102})
    {
        DIALOG_TEMPLATE ours, theirs;
        ASSERT_TRUE(m_set.LoadDialog(id, &ours, &m_error)) << m_error;
        ASSERT_TRUE(windres.LoadDialog(id, &theirs, &m_error)) << m_error;
        EXPECT_EQ(Describe(theirs), Describe(ours));
    }
    std::string ours_text, theirs_text;
    ASSERT_TRUE(m_set.LoadString(101, &ours_text, &m_error)) << m_error;
    ASSERT_TRUE(windres.LoadString(101, &theirs_text, &m_error)) << m_error;
    EXPECT_EQ(theirs_text, ours_text);

    ICON_GROUP ours_icon, theirs_icon;
    ASSERT_TRUE(m_set.LoadIconGroup(128, &ours_icon, &m_error)) << m_error;
    ASSERT_TRUE(windres.LoadIconGroup(128, &theirs_icon, &m_error)) << m_error;
    // Fatal, because the loop indexes both lists by our count.
    ASSERT_EQ(theirs_icon.images.size(), ours_icon.images.size());
    for (std::size_t i = 0; i < ours_icon.images.size(); ++i)
        EXPECT_EQ(theirs_icon.images[i].pixels, ours_icon.images[i].pixels);

    VERSION_INFO ours_version, theirs_version;
    ASSERT_TRUE(m_set.LoadVersion(&ours_version, &m_error)) << m_error;
    ASSERT_TRUE(windres.LoadVersion(&theirs_version, &m_error)) << m_error;
    EXPECT_TRUE(std::equal(std::begin(ours_version.file_version),
                           std::end(ours_version.file_version), theirs_version.file_version));
    EXPECT_EQ(theirs_version.file_flags, ours_version.file_flags);
    EXPECT_EQ(theirs_version.file_os, ours_version.file_os);
    ASSERT_EQ(theirs_version.string_tables.size(), ours_version.string_tables.size());
    for (std::size_t i = 0; i < ours_version.string_tables.size(); ++i)
        EXPECT_EQ(theirs_version.string_tables[i].strings, ours_version.string_tables[i].strings);
    EXPECT_EQ(theirs_version.translations, ours_version.translations);
}
#endif

} // namespace

TEST(ResourceLocale, NamesTheLanguagesTheResourcesUse)
{
    // The low ten bits pick the language and the rest the country: 0x0809 is language 9 with
    // sublanguage 2, and 0x0C09 the same language with 3, which falls back to plain "en". An
    // unknown language gives an empty name, not an error.
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x0411, "ja_JP"},                                    // LANG_JAPANESE, SUBLANG_DEFAULT
        {0x0011, "ja"},                                       // SUBLANG_NEUTRAL: the language alone
        {0x0809, "en_GB"}, {0x0409, "en_US"}, {0x0C09, "en"}, // a country not listed
        {0x0000, ""},      {0x0407, ""},                      // neutral; unknown (German)
    };
    for (const auto& [language, expected] : cases)
        EXPECT_EQ(ResourceLocale(language), expected) << std::hex << language;
}
