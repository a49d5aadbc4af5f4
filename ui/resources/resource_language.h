// The locale a resource's language stands for, as assistive tools and toolkits name locales.
#pragma once

#include <cstdint>
#include <string>

// The POSIX locale name ("ja_JP") of a resource language (0x0411: LANG_JAPANESE in the low ten
// bits, SUBLANG_DEFAULT above them); the language alone ("ja") for a sub-language not listed,
// and "" for a neutral or unknown one.
std::string ResourceLocale(std::uint16_t language);
