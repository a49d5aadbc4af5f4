// The Linux program and the Windows program side by side at the same client size: the image
// area right of the buttons, margins included, must hold the same pixels before and after Render.
#include "expected_image.h"
#include "quorle_session.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using std::chrono::milliseconds;

struct SIZE_CASE
{
    const char* name;
    int width, height;
};

// Everything right of the buttons: the image, its margins and the face below and beside it.
// Each program has its system's face (Wine's is not the Linux program's); both show as black,
// which neither picture holds.
CRgbImage ImageArea(const CRgbImage& client)
{
    const int left = IMAGE_LEFT - IMAGE_MARGIN;
    const RGB_PIXEL face = DialogFace(client);
    CRgbImage area(client.Width() - left, client.Height());
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
        {
            const RGB_PIXEL pixel = client.At(left + x, y);
            area.Set(x, y, pixel == face ? RGB_PIXEL{0, 0, 0} : pixel);
        }
    return area;
}

class CrossPlatform : public ::testing::TestWithParam<SIZE_CASE>
{
protected:
    // Each program on a server of its own: both dialogs are titled "quorle".
    void SetUp() override
    {
        if (!CXvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        m_linux_server.Start();
        m_windows_server.Start();
        m_linux =
            std::make_unique<CQuorleSession>(m_linux_server.DisplayName(), QUORLE_LINUX_PROGRAM);
        m_windows = std::make_unique<CQuorleSession>(m_windows_server.DisplayName(),
                                                     QUORLE_WINDOWS_PROGRAM);
    }

    // Waits until both show `content` at the case's size (the pictures are then complete) and
    // compares the two pictures with each other.
    void ExpectSamePictures(FRAME_CONTENT content)
    {
        const CRgbImage linux_client = m_linux->WaitForImage(content);
        const CRgbImage windows_client = m_windows->WaitForImage(content);
        ASSERT_EQ(windows_client.Width(), linux_client.Width());
        ASSERT_EQ(windows_client.Height(), linux_client.Height());
        const IMAGE_DIFF diff = CompareAt(ImageArea(windows_client), 0, 0, ImageArea(linux_client));
        EXPECT_TRUE(diff.empty()) << Describe(content) << ": " << diff.mismatches
                                  << " pixels differ, first " << diff.first;
    }

    CXvfbServer m_linux_server;
    CXvfbServer m_windows_server;
    std::unique_ptr<CQuorleSession> m_linux;
    std::unique_ptr<CQuorleSession> m_windows;
};

TEST_P(CrossPlatform, ImageAreaIsTheSameBeforeAndAfterRender)
{
    const SIZE_CASE& c = GetParam();
    for (CQuorleSession* quorle : {m_linux.get(), m_windows.get()})
    {
        quorle->WaitForImage(FRAME_GRADIENT);
        if (c.width != START_CLIENT_WIDTH || c.height != START_CLIENT_HEIGHT)
            quorle->X().Resize(quorle->MainWindow(), c.width, c.height, milliseconds(2000));
    }
    ExpectSamePictures(FRAME_GRADIENT);
    for (CQuorleSession* quorle : {m_linux.get(), m_windows.get()})
        quorle->Click(RENDER_BUTTON_DLU);
    ExpectSamePictures(FRAME_SPHERE);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CrossPlatform,
                         ::testing::Values(SIZE_CASE{"Start", START_CLIENT_WIDTH,
                                                     START_CLIENT_HEIGHT},      // N = 424
                                           SIZE_CASE{"Shrunk", 400, 300},       // N = 270
                                           SIZE_CASE{"OnePixelEach", 642, 532}, // N = 512
                                           SIZE_CASE{"Enlarged", 1100, 800}),   // N = 780
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
