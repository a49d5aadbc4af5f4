// End to end under openbox: the frame offers what the dialogs' styles allow, and the system
// menu's Move and Size hand the window to the window manager's keyboard move and resize.
#include "deadline.h"
#include "desktop.h"
#include "quorle_session.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>

namespace
{
using std::chrono::milliseconds;

class QuorleManaged : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CXvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        if (std::system("command -v openbox >/dev/null") != 0)
            GTEST_SKIP() << "openbox is not installed (scripts/setup installs it)";
        m_server.Start();
        m_openbox.Start(m_server.DisplayName(), QUORLE_OPENBOX_CONFIG, WINDOW_TIMEOUT);
        m_desktop = std::make_unique<CDesktop>(m_server.DisplayName());
        m_quorle = std::make_unique<CQuorleSession>(m_server.DisplayName(), QUORLE_PROGRAM);
        m_quorle->WaitForImage(FRAME_GRADIENT);
        m_quorle->FocusMain();
    }

    // The actions the manager offers for `window` (_NET_WM_ALLOWED_ACTIONS), by name.
    std::vector<std::string> AllowedActions(WINDOW_ID window)
    {
        Display* display = XOpenDisplay(m_server.DisplayName().c_str());
        std::vector<std::string> names;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window,
                               XInternAtom(display, "_NET_WM_ALLOWED_ACTIONS", False), 0, 64, False,
                               XA_ATOM, &type, &format, &count, &after, &data) == Success &&
            data != nullptr)
        {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i)
            {
                char* name = XGetAtomName(display, atoms[i]);
                names.push_back(name);
                XFree(name);
            }
        }
        if (data != nullptr)
            XFree(data);
        XCloseDisplay(display);
        return names;
    }

    static bool Has(const std::vector<std::string>& names, const char* name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Opens the system menu and picks an item by its letter; the manager then holds the
    // keyboard for its move or resize.
    void ChooseAndWaitForTheManager(const char* letter)
    {
        m_quorle->X().Key("F10", {"Shift_L"});
        ASSERT_TRUE(WaitUntil([&] { return !m_quorle->Popups().empty(); }, IMAGE_TIMEOUT));
        m_quorle->X().Key(letter);
        ASSERT_TRUE(WaitUntil([&] { return m_quorle->Popups().empty(); }, IMAGE_TIMEOUT));
        ASSERT_TRUE(WaitUntil([&] { return m_quorle->X().KeyboardGrabbed(); }, IMAGE_TIMEOUT))
            << "the window manager did not take the keyboard";
    }

    CXvfbServer m_server;
    COpenbox m_openbox;
    std::unique_ptr<CDesktop> m_desktop;
    std::unique_ptr<CQuorleSession> m_quorle;
};

TEST_F(QuorleManaged, FramesOfferOnlyWhatTheDialogsStylesAllow)
{
    // The render dialog moves, sizes and closes. (Openbox offers maximising with sizing and
    // minimising always, as actions; the hints take their buttons off the title bar.)
    const std::vector<std::string> main = AllowedActions(m_quorle->MainWindow());
    EXPECT_TRUE(Has(main, "_NET_WM_ACTION_MOVE"));
    EXPECT_TRUE(Has(main, "_NET_WM_ACTION_RESIZE"));
    EXPECT_TRUE(Has(main, "_NET_WM_ACTION_CLOSE"));

    // The About box: moves and closes, at its own size.
    m_quorle->X().Key("F10", {"Shift_L"});
    ASSERT_TRUE(WaitUntil([&] { return !m_quorle->Popups().empty(); }, IMAGE_TIMEOUT));
    m_quorle->X().Key("a");
    const WINDOW_ID about = m_quorle->X().WaitForTitle(ABOUT_TITLE, IMAGE_TIMEOUT);
    std::vector<std::string> actions;
    ASSERT_TRUE(
        WaitUntil([&] { return !(actions = AllowedActions(about)).empty(); }, IMAGE_TIMEOUT));
    EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_MOVE"));
    EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_CLOSE"));
    EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_RESIZE"));
    EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
}

TEST_F(QuorleManaged, MoveStartsTheManagersKeyboardMove)
{
    int x0 = 0, y0 = 0;
    m_desktop->Origin(m_quorle->MainWindow(), &x0, &y0);
    ChooseAndWaitForTheManager("m");
    for (int i = 0; i < 4; ++i)
        m_quorle->X().Key("Right");
    m_quorle->X().Key("Return");
    int x = x0, y = y0;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            m_desktop->Origin(m_quorle->MainWindow(), &x, &y);
            return x > x0 && !m_quorle->X().KeyboardGrabbed();
        },
        IMAGE_TIMEOUT))
        << "the window stayed at " << x << ", " << y;
    EXPECT_EQ(y, y0);
    ASSERT_TRUE(m_quorle->Running()) << m_quorle->Context();
}

TEST_F(QuorleManaged, SizeStartsTheManagersKeyboardResizeAndThePictureFollows)
{
    ChooseAndWaitForTheManager("s");
    for (int i = 0; i < 4; ++i)
        m_quorle->X().Key("Down");
    m_quorle->X().Key("Return");
    int width = 0, height = 0;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            m_quorle->X().Size(m_quorle->MainWindow(), &width, &height);
            return height > START_CLIENT_HEIGHT && !m_quorle->X().KeyboardGrabbed();
        },
        IMAGE_TIMEOUT))
        << "the client stayed " << width << " x " << height;
    // Taller, so N grows with it: the picture is drawn again at its new size.
    m_quorle->WaitForImage(FRAME_GRADIENT);
}
} // namespace
