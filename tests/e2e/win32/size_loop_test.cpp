// The Windows program while the system sizes its frame: inside the system's size loop the
// program's own loop does not run, and the picture must still follow every step of the frame.
#include "deadline.h"
#include "quorle_session.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class SizeLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CXvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        m_server.Start();
    }

    CXvfbServer m_server;
};

// The window menu's Size item runs the system's size loop from the keyboard: the first arrow
// picks the bottom edge, every later one moves it a step, and Enter ends the loop. Each step is
// checked before the next key, while the loop still runs.
TEST_F(SizeLoop, PictureFollowsEveryStepOfTheFrame)
{
    CQuorleSession quorle(m_server.DisplayName(), QUORLE_WINDOWS_PROGRAM);
    quorle.WaitForImage(FRAME_GRADIENT);
    quorle.Click(RENDER_BUTTON_DLU);
    quorle.WaitForImage(FRAME_SPHERE);
    quorle.FocusMain();
    quorle.X().Key("space", {"Alt_L"});
    ASSERT_TRUE(WaitUntil([&] { return !quorle.X().Popups().empty(); }, IMAGE_TIMEOUT))
        << "the window menu did not open\n"
        << quorle.Context();
    quorle.X().Key("s");
    ASSERT_TRUE(WaitUntil([&] { return quorle.X().Popups().empty(); }, IMAGE_TIMEOUT))
        << "the window menu stayed open after Size was chosen\n"
        << quorle.Context();
    quorle.X().Key("Down");

    int width = 0;
    int height = 0;
    quorle.X().Size(quorle.MainWindow(), &width, &height);
    for (const char* key : {"Up", "Up", "Up", "Down", "Down"})
    {
        SCOPED_TRACE(std::string(key) + " from " + std::to_string(width) + " x " +
                     std::to_string(height));
        const int previous_height = height;
        quorle.X().Key(key);
        ASSERT_TRUE(WaitUntil(
            [&]
            {
                quorle.X().Size(quorle.MainWindow(), &width, &height);
                return height != previous_height;
            },
            IMAGE_TIMEOUT))
            << "the frame did not move\n"
            << quorle.Context();
        EXPECT_EQ(height < previous_height, std::string(key) == "Up");
        // The client is wider than the image needs: N follows the height.
        ASSERT_NE(ImageSide(width, height), ImageSide(width, previous_height));
        quorle.WaitForImage(FRAME_SPHERE);
    }

    quorle.X().Key("Return");
    quorle.WaitForImage(FRAME_SPHERE);
    quorle.X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0")
        << quorle.Context();
}
} // namespace
