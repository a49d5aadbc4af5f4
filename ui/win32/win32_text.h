// UTF-8, as the framework keeps its texts, to the UTF-16 that the W functions take.
#pragma once

#include <string>

std::wstring Widen(const std::string& utf8);
