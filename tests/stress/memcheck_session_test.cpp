// A whole scripted session of the program through the headless port, made to run under
// valgrind's memcheck: start, Render, resizes, minimise, the system menu, the About box, close.
#include "quorle.h"
#include "resource.h"

#include "core/render.h"
#include "fresh_headless_port.h"
#include "program_resources.h"
#include "ui/window.h"
#include "ui/window_styles.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
const char* const ABOUT_CAPTION = "quorleのﾊﾞｰｼﾞｮﾝ情報";

CHeadlessWindow* Main()
{
    return Port().FindWindow("quorle");
}

// Pixels of the square at its place that differ from the frame buffer scaled to it.
int ImageMismatches(const CSurface& screen)
{
    const int side = std::max(0, std::min(screen.Height() - 20, screen.Width() - 130));
    const unsigned char* buffer = GetFrameBuffer();
    int wrong = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const unsigned char* p =
                buffer + ((y * RENDER_HEIGHT / side) * RENDER_WIDTH + x * RENDER_WIDTH / side) * 4;
            wrong += screen.At(120 + x, 10 + y) != MakeScreenColor(p[0], p[1], p[2]);
        }
    return wrong;
}

std::function<void()> CheckPicture()
{
    return [] { EXPECT_EQ(ImageMismatches(Main()->Screen()), 0); };
}

std::function<void()> Resize(int width, int height)
{
    return [=] { Main()->UserResize(width, height); };
}

TEST(MemcheckSession, EveryPartOfTheDialogRunsAndTheProgramEndsCleanly)
{
    const std::vector<std::function<void()>> steps = {
        CheckPicture(),
        [] { Main()->UserClick(IDC_RENDER); },
        CheckPicture(),
        // Shrunk, to nothing, enlarged beyond 512, and back: each size has its own surface.
        Resize(400, 300),
        CheckPicture(),
        Resize(1, 1),
        CheckPicture(),
        Resize(0, 0),
        Resize(2048, 1536),
        CheckPicture(),
        [] { Main()->UserMinimise(); },
        [] { Main()->UserRestore(); },
        [] { Main()->UserSysCommand(SC_MAXIMIZE); },
        [] { Main()->UserSysCommand(SC_RESTORE); },
        Resize(642, 532),
        CheckPicture(),
        // The system menu dismissed, then its About item; the box closed with Enter.
        []
        {
            Port().AnswerNextMenu(0);
            Main()->UserKey(KEY_F10, true);
        },
        []
        {
            Port().AnswerNextMenu(IDM_ABOUTBOX);
            Main()->UserContextClick(300, 200);
        },
        []
        {
            CHeadlessWindow* about = Port().FindWindow(ABOUT_CAPTION);
            ASSERT_NE(about, nullptr);
            about->UserKey(KEY_ENTER);
        },
        [] { EXPECT_EQ(Port().FindWindow(ABOUT_CAPTION), nullptr); },
        // Focus to Render and Space on it: Render once more, by keyboard.
        []
        {
            Main()->UserKey(KEY_TAB);
            Main()->UserKey(KEY_TAB);
            Main()->UserKey(KEY_SPACE);
        },
        CheckPicture(),
        [] { Main()->UserKey(KEY_ESCAPE); },
    };
    EXPECT_EQ(RunScripted(theApp, ProgramResourceImage(), "quorle", steps), 0);
    EXPECT_TRUE(Port().Windows().empty());
}
} // namespace
