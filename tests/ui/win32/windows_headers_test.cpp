// Every framework header after <windows.h> in one file, as a port or a program may include
// them: it compiles warning-free, and each shared name keeps the value Windows documents.
#include <windows.h>

#include "framework_values.h"
#include "windows_names.h"

#include "ui/application.h"
#include "ui/dialog_units.h"
#include "ui/draw_context.h"
#include "ui/icon.h"
#include "ui/message_map.h"
#include "ui/messages.h"
#include "ui/modal_dialog.h"
#include "ui/popup_menu.h"
#include "ui/port/geometry.h"
#include "ui/port/port.h"
#include "ui/port/report.h"
#include "ui/port/surface.h"
#include "ui/resources/icon_image.h"
#include "ui/resources/resources.h"
#include "ui/window.h"
#include "ui/window_styles.h"

#include <gtest/gtest.h>

namespace
{
TEST(WindowsHeadersTest, SharedNamesHaveTheWindowsValues)
{
#define QUORLE_ENTRY(name) {#name, static_cast<long long>(name)},
    const std::map<std::string, long long> windows = {QUORLE_WINDOWS_NAMES(QUORLE_ENTRY)};
#undef QUORLE_ENTRY
    const std::map<std::string, long long>& ours = FrameworkValues();
    ASSERT_EQ(ours.size(), windows.size());
    for (const auto& [name, value] : windows)
        EXPECT_EQ(ours.at(name), value) << name;
}
} // namespace
