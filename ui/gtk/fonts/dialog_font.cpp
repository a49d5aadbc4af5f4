// Finding the dialog font: our alias file, and fontconfig's match for a template's face.
#include "ui/gtk/fonts/dialog_font.h"

#include <fontconfig/fontconfig.h>

#include <climits>
#include <unistd.h>

namespace
{
const char ALIAS_FILE[] = "quorle-fonts.conf";

// Gives the directory part of the running program's path: "/opt/app/bin/prog" becomes
// "/opt/app/bin". The result is empty when the link cannot be read.
std::string ExecutableDir()
{
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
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
    // The static initialiser runs on the first call only; later calls get the same answer, even a
    // failed one, without parsing again.
    static const bool loaded = []
    {
        const std::string dir = ExecutableDir();
        for (const std::string& path :
             {dir + "/" + ALIAS_FILE, dir + "/../share/quorle/" + ALIAS_FILE})
        {
            if (access(path.c_str(), R_OK) != 0)
                continue;
            // The rules join the current configuration, which ChooseFontFamily substitutes from,
            // so aliases affect only matches made after this load. A file that fails to parse
            // leaves the next path to try.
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
    // Both substitutions must come before FcFontMatch: the first applies the configuration's
    // family rules, the second fills in properties still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return choice;

    // The family string and the charset belong to match, so it is destroyed only after the sample
    // has been checked.
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        choice.family = reinterpret_cast<const char*>(family);
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch)
    {
        // An empty sample counts as covered once the font has a charset; otherwise the first
        // missing character ends the loop.
        choice.covers = true;
        const auto* p = reinterpret_cast<const FcChar8*>(sample.data());
        int left = static_cast<int>(sample.size());
        while (left > 0 && choice.covers)
        {
            FcChar32 code = 0;
            const int length = FcUtf8ToUcs4(p, &code, left);
            // A malformed byte matches no glyph in any font.
            if (length <= 0)
            {
                choice.covers = false;
                break;
            }
            choice.covers = FcCharSetHasChar(charset, code) != FcFalse;
            p += length;
            left -= length;
        }
    }
    FcPatternDestroy(match);
    return choice;
}
