// The framework's values of the names the Windows headers define too, read where those
// headers are not included.
#pragma once

#include <map>
#include <string>

const std::map<std::string, long long>& FrameworkValues();
