// The render dialog when the user drags one edge of its frame: the size message, a new
// surface and the picture drawn again at the new N, whichever side moves and which way.
#include "quorledlg.h"

#include "core/render.h"
#include "program_resources.h"
#include "ui/application.h"
#include "ui/headless/headless_port.h"
#include "ui/messages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
// The program's dialog, watched for the size messages it is sent.
class CSizeWatchDlg : public CRenderDlg
{
public:
    std::vector<std::pair<MSG_WPARAM, MSG_LPARAM>> m_sizes;

protected:
    MSG_RESULT OnSize(MSG_WPARAM wparam, MSG_LPARAM lparam)
    {
        m_sizes.push_back({wparam, lparam});
        return 0;
    }

    MESSAGE_MAP_DECLARE()
};

MESSAGE_MAP_BEGIN(CSizeWatchDlg, CRenderDlg)
ON_MSG(WM_SIZE, &CSizeWatchDlg::OnSize)
MESSAGE_MAP_END()

CSizeWatchDlg* g_dialog = nullptr;

// Starts as the program does, with the watched dialog in place of its own.
class CSizeWatchApp : public CApplication
{
public:
    CSizeWatchApp() : CApplication("quorle") {}

    bool InitInstance() override
    {
        CApplication::InitInstance();
        InitRender();
        CSizeWatchDlg dialog;
        m_pMainWindow = &dialog;
        g_dialog = &dialog;
        dialog.RunModal();
        g_dialog = nullptr;
        ShutdownRender();
        return false;
    }
};

SCREEN_COLOR BufferColor(int column, int row)
{
    const unsigned char* p = GetFrameBuffer() + (row * RENDER_WIDTH + column) * 4;
    return MakeScreenColor(p[0], p[1], p[2]);
}

struct ONE_SIDE_CASE
{
    const char* name;
    int width; // first both sides, then one
    int height;
    int new_width;
    int new_height;
    int new_n; // min(height − 20, width − 130)
};

void PrintTo(const ONE_SIDE_CASE& c, std::ostream* out)
{
    *out << c.width << " x " << c.height << " to " << c.new_width << " x " << c.new_height;
}

class OneSideResize : public testing::TestWithParam<ONE_SIDE_CASE>
{
};

TEST_P(OneSideResize, SendsTheSizeMessageAndRepaintsAtTheNewN)
{
    const ONE_SIDE_CASE& c = GetParam();
    CHeadlessPort port;
    std::size_t sizes_before = 0;
    port.Post([&] { port.TopWindow()->UserResize(c.width, c.height); });
    port.Post(
        [&]
        {
            sizes_before = g_dialog->m_sizes.size();
            port.TopWindow()->UserResize(c.new_width, c.new_height);
        });
    port.Post(
        [&]
        {
            ASSERT_EQ(g_dialog->m_sizes.size(), sizes_before + 1);
            // SIZE_RESTORED, and the client size as the low and high words.
            EXPECT_EQ(g_dialog->m_sizes.back().first, 0u);
            EXPECT_EQ(g_dialog->m_sizes.back().second,
                      static_cast<MSG_LPARAM>(c.new_height << 16 | c.new_width));
            const CSurface& screen = port.TopWindow()->Screen();
            ASSERT_EQ(screen.Width(), c.new_width);
            ASSERT_EQ(screen.Height(), c.new_height);
            // Right of the buttons, every pixel: the picture at N, the face around it.
            for (int y = 0; y < c.new_height; ++y)
            {
                for (int x = 110; x < c.new_width; ++x)
                {
                    const bool inside =
                        x >= 120 && x < 120 + c.new_n && y >= 10 && y < 10 + c.new_n;
                    const SCREEN_COLOR expected =
                        inside ? BufferColor((x - 120) * RENDER_WIDTH / c.new_n,
                                             (y - 10) * RENDER_HEIGHT / c.new_n)
                               : port.SystemColors().face;
                    ASSERT_EQ(screen.At(x, y), expected) << x << "," << y;
                }
            }
        });
    port.Post([&] { port.TopWindow()->UserKey(KEY_ESCAPE); });

    CSizeWatchApp app;
    char name[] = "quorle";
    char* argv[] = {name, nullptr};
    RunApplication(app, port, ProgramResourceImage(), 1, argv);
    EXPECT_FALSE(port.RanOutOfSteps()) << "the dialog outlived its script";
}

INSTANTIATE_TEST_SUITE_P(Edges, OneSideResize,
                         testing::Values(ONE_SIDE_CASE{"Wider", 500, 500, 560, 500, 430},
                                         ONE_SIDE_CASE{"Narrower", 500, 500, 450, 500, 320},
                                         ONE_SIDE_CASE{"Taller", 700, 400, 700, 450, 430},
                                         ONE_SIDE_CASE{"Shorter", 700, 400, 700, 300, 280}),
                         [](const testing::TestParamInfo<ONE_SIDE_CASE>& info)
                         { return std::string(info.param.name); });
} // namespace
