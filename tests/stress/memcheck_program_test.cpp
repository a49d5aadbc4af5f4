// The program itself under valgrind's memcheck, on a private Xvfb: start, Render, the system
// menu, the About box and Escape. Any memcheck error, and any block definitely or indirectly
// lost that the display port's suppressions do not explain, fails it.
#include "deadline.h"
#include "quorle_session.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace
{
using std::chrono::milliseconds;

// Memcheck runs quorle some 20 to 50 times slower, and its start reads fontconfig's caches
// through memcheck as well: each wait allows for that on a loaded machine.
constexpr milliseconds MEMCHECK_TIMEOUT{180000};

std::string ReadFile(const std::string& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(MemcheckProgram, SessionLeavesNoErrorAndNoLeak)
{
    if (!CXvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    CXvfbServer server;
    server.Start();
    CXDisplay x(server.DisplayName());
    const std::string log = (std::filesystem::temp_directory_path() /
                             ("quorle-memcheck-" + std::to_string(getpid()) + ".log"))
                                .string();
    CChildProcess quorle;
    quorle.Start({QUORLE_VALGRIND, "--tool=memcheck", "--error-exitcode=1", "--leak-check=full",
                  "--show-leak-kinds=definite,indirect",
                  "--errors-for-leak-kinds=definite,indirect",
                  std::string("--suppressions=") + QUORLE_MEMCHECK_SUPPRESSIONS,
                  "--log-file=" + log, QUORLE_PROGRAM},
                 {{"DISPLAY", server.DisplayName()}}, SIGKILL);
    auto report = [&] { return "memcheck's log:\n" + ReadFile(log); };

    const WINDOW_ID main =
        x.WaitForTitle(MAIN_TITLE, MEMCHECK_TIMEOUT, [&] { return !quorle.Running(); });
    auto shows = [&](FRAME_CONTENT content)
    {
        return WaitUntil([&] { return CheckDialogView(x.Capture(main), content).empty(); },
                         MEMCHECK_TIMEOUT, milliseconds(20));
    };
    ASSERT_TRUE(shows(FRAME_GRADIENT)) << "no gradient; " << report();
    x.Click(main, RENDER_BUTTON.x + RENDER_BUTTON.width / 2,
            RENDER_BUTTON.y + RENDER_BUTTON.height / 2);
    ASSERT_TRUE(shows(FRAME_SPHERE)) << "no sphere after Render; " << report();

    // The menu draws its default item in the bold face: a second font.
    x.Focus(main);
    x.Key("F10", {"Shift_L"});
    ASSERT_TRUE(WaitUntil([&] { return !x.Popups().empty(); }, MEMCHECK_TIMEOUT))
        << "no system menu; " << report();
    x.Key("a");
    const WINDOW_ID about = x.WaitForTitle(ABOUT_TITLE, MEMCHECK_TIMEOUT);
    x.Focus(about);
    x.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !x.IsShown(about); }, MEMCHECK_TIMEOUT))
        << "the About box stayed; " << report();

    x.Focus(main);
    x.Key("Escape");
    int status = 0;
    ASSERT_TRUE(quorle.WaitExit(MEMCHECK_TIMEOUT, &status)) << "quorle did not end; " << report();
    EXPECT_EQ(CChildProcess::DescribeStatus(status), "exited with status 0") << report();
    EXPECT_EQ(quorle.Stderr(), "");
    std::filesystem::remove(log);
}
} // namespace
