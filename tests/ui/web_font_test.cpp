// The web page's dialog font: the figures the web port lays out from are the GTK port's, the
// subset has every character the program's dialogs and menus show, and it is renamed.
#include "fresh_headless_port.h"
#include "program_resources.h"
#include "quorle.h"
#include "resource.h"
#include "xvfb_server.h"

#include "ui/gtk/gtk_factory.h"
#include "ui/resources/resources.h"
#include "ui/web/web_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string FONT_DIR = QUORLE_WEB_FONT_DIR;
const std::string WOFF2 = FONT_DIR + "/quorle-dialog.woff2";

// A font file opened with FreeType, which reads WOFF2 as browsers do.
class CFontFile
{
public:
    explicit CFontFile(const std::string& path)
    {
        if (FT_Init_FreeType(&m_library) == 0 &&
            FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0)
            m_face = nullptr;
    }
    ~CFontFile()
    {
        if (m_face != nullptr)
            FT_Done_Face(m_face);
        if (m_library != nullptr)
            FT_Done_FreeType(m_library);
    }
    CFontFile(const CFontFile&) = delete;
    CFontFile& operator=(const CFontFile&) = delete;

    FT_Face Face() const { return m_face; }

    // The font's names (family, full, PostScript and the like), as UTF-8, from the records
    // in UTF-16 (Windows and Unicode platforms) and in Mac Roman, read as ASCII.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(m_face); ++i)
        {
            FT_SfntName record;
            if (FT_Get_Sfnt_Name(m_face, i, &record) != 0)
                continue;
            const std::set<FT_UShort> naming{
                TT_NAME_ID_FONT_FAMILY,        TT_NAME_ID_UNIQUE_ID,
                TT_NAME_ID_FULL_NAME,          TT_NAME_ID_PS_NAME,
                TT_NAME_ID_TYPOGRAPHIC_FAMILY, TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY,
                TT_NAME_ID_MAC_FULL_NAME,      TT_NAME_ID_WWS_FAMILY};
            if (naming.count(record.name_id) == 0 || (record.platform_id == TT_PLATFORM_MACINTOSH &&
                                                      record.encoding_id != TT_MAC_ID_ROMAN))
                continue;
            std::u16string units;
            if (record.platform_id == TT_PLATFORM_MACINTOSH)
                units.assign(record.string, record.string + record.string_len);
            else
                for (FT_UInt b = 0; b + 1 < record.string_len; b += 2)
                    units.push_back(char16_t(record.string[b] << 8 | record.string[b + 1]));
            names.push_back(Utf8(units));
        }
        return names;
    }

private:
    static std::string Utf8(const std::u16string& units)
    {
        std::string out;
        for (std::size_t i = 0; i < units.size(); ++i)
        {
            char32_t c = units[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            if (c < 0x80)
                out += char(c);
            else if (c < 0x800)
                out += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
            else if (c < 0x10000)
                out +=
                    {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
            else
                out += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)),
                        char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        }
        return out;
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

std::u32string CodePoints(const std::string& utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();)
    {
        const unsigned char lead = utf8[i];
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            c = c << 6 | (utf8[i + k] & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

// What a text with the framework's '&' marks shows: the marked letter is underlined, not
// drawn twice, and "&&" is one '&'.
std::string Shown(const std::string& text, bool no_prefix)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '&' && !no_prefix && ++i == text.size())
            break;
        out += text[i];
    }
    return out;
}

// A name as names are compared: in lower case, without spaces ("IPA P Gothic" is IPAPGothic).
std::string Folded(const std::string& name)
{
    std::string out;
    for (const unsigned char c : name)
        if (c != ' ')
            out += char(std::tolower(c));
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}
} // namespace

// The web port's figures are those the GTK port measures IPA P Gothic at, at every pixel size
// from a small 6 points at 96 DPI to 9 points at 480 DPI, and beyond to five times that on a
// display of twice 96 DPI (browser zoom): the same base units, so the same rectangles.
TEST(WebFontTest, FiguresAreTheGtkPortsAtEveryPixelSize)
{
    if (!CXvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    CXvfbServer server;
    server.Start();
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    const std::unique_ptr<CPort> port = CreateGtkPort();
    std::string error;
    ASSERT_TRUE(port->Open(&error)) << error;

    CResourceSet resources;
    ASSERT_TRUE(resources.Parse(ProgramResourceImage(), &error)) << error;
    DIALOG_TEMPLATE dialog;
    ASSERT_TRUE(resources.LoadDialog(IDD_RENDER_DIALOG, &dialog, &error)) << error;

    std::vector<int> sizes;
    for (int pixels = 8; pixels <= 60; ++pixels)
        sizes.push_back(pixels);
    sizes.insert(sizes.end(), {72, 90, 96, 120});
    for (const int pixels : sizes)
    {
        std::string warning;
        // At 72 DPI a point is a pixel.
        const PORT_FONT_METRICS gtk =
            port->MeasureFont({dialog.font_face, pixels, 0, 72}, dialog.caption, &warning);
        ASSERT_EQ(gtk.pixel_size, pixels);
        EXPECT_EQ(warning, "");
        EXPECT_EQ(WebFontHeight(pixels), gtk.height) << pixels << " px";
        EXPECT_EQ(WebFontAlphabetExtent(pixels), gtk.alphabet_extent) << pixels << " px";
    }
}

// Every character of every caption, control and window menu item of both dialogs, as the
// program shows them, has a glyph in the web font.
TEST(WebFontTest, SubsetHasEveryCharacterTheDialogsAndMenusShow)
{
    std::vector<std::string> texts;
    const auto collect = [&texts](CHeadlessWindow* window)
    {
        texts.push_back(window->Desc().caption);
        for (const PORT_CONTROL& control : window->Desc().controls)
            if (control.kind != CONTROL_ICON)
                texts.push_back(Shown(control.text, control.no_prefix));
        for (const PORT_MENU_ITEM& item : window->SystemMenu())
            texts.push_back(Shown(item.text, false));
    };
    FreshPort();
    RunScripted(theApp, ProgramResourceImage(), "quorle",
                {[&]
                 {
                     collect(Port().TopWindow());
                     Port().TopWindow()->UserSysCommand(IDM_ABOUTBOX);
                 },
                 [&]
                 {
                     collect(Port().TopWindow());
                     Port().TopWindow()->UserKey(KEY_ESCAPE);
                 },
                 [] { Port().TopWindow()->UserKey(KEY_ESCAPE); }});
    // Both dialogs, each with its caption, controls and menu items.
    ASSERT_GE(texts.size(), 2u + 3 + 7 + 3 + 2);

    const CFontFile font(WOFF2);
    ASSERT_NE(font.Face(), nullptr) << WOFF2;
    std::set<char32_t> missing;
    for (const std::string& text : texts)
        for (const char32_t c : CodePoints(text))
            if (FT_Get_Char_Index(font.Face(), c) == 0)
                missing.insert(c);
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters missing, the first U+"
                                 << std::hex << (missing.empty() ? 0 : int(*missing.begin()));
}

// The subset is a font of its own name: none of its names contains a name of IPA P Gothic's
// (read from Debian's copy), nor does the family the page asks for or the font's file name.
TEST(WebFontTest, SubsetUsesNoNameOfTheSourceFont)
{
    const CFontFile source(QUORLE_DIALOG_FONT_SOURCE);
    const CFontFile subset(WOFF2);
    ASSERT_NE(source.Face(), nullptr);
    ASSERT_NE(subset.Face(), nullptr);
    std::set<std::string> source_names{"ipagp", Folded("IPA P Gothic")};
    for (const std::string& name : source.Names())
        source_names.insert(Folded(name));
    ASSERT_TRUE(source_names.count(Folded("IPA Pゴシック"))) << "not IPA P Gothic";

    std::vector<std::string> ours = subset.Names();
    ASSERT_FALSE(ours.empty());
    ours.push_back(WEB_DIALOG_FONT_FAMILY);
    ours.push_back("quorle-dialog.woff2");
    for (const std::string& name : ours)
        for (const std::string& theirs : source_names)
            EXPECT_EQ(Folded(name).find(theirs), std::string::npos)
                << "\"" << name << "\" contains \"" << theirs << "\"";
    EXPECT_EQ(subset.Face()->family_name, std::string(WEB_DIALOG_FONT_FAMILY));
}

// Beside the font: its @font-face, which waits for it rather than showing another font first,
// the licence's own text and the notice that says what the font is and how to replace it.
TEST(WebFontTest, SiteCarriesTheFontFaceLicenceAndNotice)
{
    const std::string css = ReadFile(FONT_DIR + "/fonts.css");
    EXPECT_NE(css.find(std::string("font-family: \"") + WEB_DIALOG_FONT_FAMILY + "\";"),
              std::string::npos)
        << css;
    EXPECT_NE(css.find("src: url(\"quorle-dialog.woff2\") format(\"woff2\");"), std::string::npos);
    EXPECT_NE(css.find("font-display: block;"), std::string::npos);

    const std::string licence = ReadFile(FONT_DIR + "/IPA_Font_License_Agreement_v1.0.txt");
    for (const char* passage : {"IPAフォントライセンスv1.0", "IPA Font License Agreement v1.0",
                                "(4)No one may use or include the name of the Licensed Program as",
                                "2.This Agreement shall be construed under the laws of Japan."})
        EXPECT_NE(licence.find(passage), std::string::npos) << passage;

    const std::string notice = ReadFile(FONT_DIR + "/NOTICE.txt");
    for (const char* passage :
         {"Derived Program of IPA P Gothic", "IPA_Font_License_Agreement_v1.0.txt",
          "To replace this font", "src: url(\"ipagp.ttf\")"})
        EXPECT_NE(notice.find(passage), std::string::npos) << passage;
}
