// The framework's own values of the names in windows_names.h, from its headers alone.
#include "framework_values.h"

#include "windows_names.h"

#include "ui/messages.h"
#include "ui/window_styles.h"

const std::map<std::string, long long>& FrameworkValues()
{
#define QUORLE_ENTRY(name) {#name, static_cast<long long>(name)},
    static const std::map<std::string, long long> values = {QUORLE_WINDOWS_NAMES(QUORLE_ENTRY)};
#undef QUORLE_ENTRY
    return values;
}
