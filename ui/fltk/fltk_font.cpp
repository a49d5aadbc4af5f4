// Resolving the dialog font through fontconfig and handing it to FLTK.
#include "ui/fltk/fltk_font.h"

#include "ui/display_dpi.h"

#include <FL/Fl.H>
#include <FL/fl_utf8.h>
#include <FL/x.H>
#include <fontconfig/fontconfig.h>

#include <climits>
#include <cmath>
#include <deque>
#include <map>
#include <unistd.h>

namespace
{
const char ALIAS_FILE[] = "quorle-fonts.conf";

std::string ExecutableDir()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string exe(path, static_cast<std::size_t>(length));
    const std::size_t slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

} // namespace

bool LoadFontAliases()
{
    static const bool loaded = []
    {
        const std::string dir = ExecutableDir();
        for (const std::string& path :
             {dir + "/" + ALIAS_FILE, dir + "/../share/quorle/" + ALIAS_FILE})
        {
            if (access(path.c_str(), R_OK) != 0)
                continue;
            if (FcConfigParseAndLoad(FcConfigGetCurrent(),
                                     reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue))
                return true;
        }
        return false;
    }();
    return loaded;
}

bool AnyFontInstalled()
{
    const FcFontSet* fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem);
    return fonts != nullptr && fonts->nfont > 0;
}

DIALOG_FONT_CHOICE ChooseFontFamily(const std::string& face, const std::string& sample)
{
    DIALOG_FONT_CHOICE choice;
    FcConfig* config = FcConfigGetCurrent();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return choice;

    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        choice.family = reinterpret_cast<const char*>(family);
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch)
    {
        choice.covers = true;
        const char* end = sample.data() + sample.size();
        for (const char* p = sample.data(); p < end && choice.covers;)
        {
            int length = 1;
            // A malformed byte decodes as itself; it matches no glyph in any case.
            const unsigned code = fl_utf8decode(p, end, &length);
            choice.covers = FcCharSetHasChar(charset, code) != FcFalse;
            p += length > 0 ? length : 1;
        }
    }
    FcPatternDestroy(match);
    return choice;
}

double DisplayDpi(std::string* warning)
{
    // Xft's own resource: desktops set it to scale text, and Xft renders at it.
    const char* value = fl_display != nullptr ? XGetDefault(fl_display, "Xft", "dpi") : nullptr;
    return value != nullptr ? SaneDisplayDpi("Xft.dpi", value, warning) : DEFAULT_DPI;
}

int PixelSizeForPoints(int points, double dpi)
{
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

Fl_Font FltkFontForFamily(const std::string& family)
{
    static std::map<std::string, Fl_Font> fonts;
    // FLTK stores the name pointers; a deque never moves its elements.
    static std::deque<std::string> names;
    auto it = fonts.find(family);
    if (it != fonts.end())
        return it->second;
    const Fl_Font number = static_cast<Fl_Font>(FL_FREE_FONT + 2 * fonts.size());
    // The first character of an Xft name is its style: ' ' plain, 'B' bold.
    names.push_back(" " + family);
    Fl::set_font(number, names.back().c_str());
    names.push_back("B" + family);
    Fl::set_font(number + 1, names.back().c_str());
    fonts.emplace(family, number);
    return number;
}
