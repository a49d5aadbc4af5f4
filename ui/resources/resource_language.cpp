// Resource languages to POSIX locale names, for the languages the program's resources use.
#include "ui/resources/resource_language.h"

namespace
{
struct LANGUAGE_NAME
{
    std::uint16_t primary;
    const char* language;
    // Sub-language 1 (SUBLANG_DEFAULT) upwards, each with its country.
    const char* countries[2];
};

constexpr LANGUAGE_NAME LANGUAGES[] = {
    {0x09, "en", {"US", "GB"}},
    {0x11, "ja", {"JP", nullptr}},
};
} // namespace

std::string ResourceLocale(std::uint16_t language)
{
    const unsigned primary = language & 0x3FFu;
    const unsigned sub = language >> 10;
    for (const LANGUAGE_NAME& entry : LANGUAGES)
    {
        if (entry.primary != primary)
            continue;
        if (sub >= 1 && sub <= std::size(entry.countries) && entry.countries[sub - 1] != nullptr)
            return std::string(entry.language) + "_" + entry.countries[sub - 1];
        return entry.language;
    }
    return "";
}
