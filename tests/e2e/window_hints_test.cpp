// End to end on X11: what quorle's two windows tell the window manager, from the dialogs'
// own styles: UTF-8 titles, the class of the desktop entry, Motif frame hints, both typed as
// dialogs, and the About box a modal one of the main one, kept off the taskbar.
#include "deadline.h"
#include "quorle_session.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status; Motif's numbers.
constexpr unsigned long MWM_HINTS_FUNCTIONS = 1 << 0;
constexpr unsigned long MWM_HINTS_DECORATIONS = 1 << 1;
constexpr unsigned long MWM_FUNC_ALL = 1 << 0, MWM_FUNC_RESIZE = 1 << 1, MWM_FUNC_MOVE = 1 << 2,
                        MWM_FUNC_MINIMIZE = 1 << 3, MWM_FUNC_MAXIMIZE = 1 << 4,
                        MWM_FUNC_CLOSE = 1 << 5;
constexpr unsigned long MWM_DECOR_ALL = 1 << 0, MWM_DECOR_BORDER = 1 << 1,
                        MWM_DECOR_RESIZEH = 1 << 2, MWM_DECOR_TITLE = 1 << 3,
                        MWM_DECOR_MENU = 1 << 4, MWM_DECOR_MINIMIZE = 1 << 5,
                        MWM_DECOR_MAXIMIZE = 1 << 6;

// A set of Motif bits as the window manager reads it: with the ALL bit, the others are the
// ones taken away.
unsigned long Effective(unsigned long bits, unsigned long all_bit, unsigned long every)
{
    return (bits & all_bit) ? every & ~bits : bits;
}

struct WINDOW_CASE
{
    const char* name;
    const char* title;
    unsigned long functions;   // the Motif functions offered
    unsigned long decorations; // and the frame's parts
    bool owned;                // modal, transient for the main window, off the taskbar
};

void PrintTo(const WINDOW_CASE& c, std::ostream* out)
{
    *out << c.name;
}

bool HasAtom(CXDisplay& x, const X_PROPERTY& property, const std::string& atom)
{
    return std::any_of(property.items.begin(), property.items.end(),
                       [&](unsigned long a) { return x.AtomName(a) == atom; });
}

class QuorleWindowHints : public ::testing::TestWithParam<WINDOW_CASE>
{
protected:
    void SetUp() override
    {
        if (!CXvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        m_server.Start();
        m_quorle = std::make_unique<CQuorleSession>(m_server.DisplayName(), QUORLE_PROGRAM);
    }

    // The case's window, the About box opened from the window menu as a user would.
    WINDOW_ID Window()
    {
        if (!GetParam().owned)
            return m_quorle->MainWindow();
        m_quorle->WaitForImage(FRAME_GRADIENT);
        m_quorle->FocusMain();
        m_quorle->X().Key("F10", {"Shift_L"});
        EXPECT_TRUE(WaitUntil([&] { return !m_quorle->Popups().empty(); }, IMAGE_TIMEOUT))
            << "no popup menu appeared\n"
            << m_quorle->Context();
        m_quorle->X().Key("a");
        return m_quorle->X().WaitForTitle(GetParam().title, IMAGE_TIMEOUT);
    }

    CXvfbServer m_server;
    std::unique_ptr<CQuorleSession> m_quorle;
};

TEST_P(QuorleWindowHints, TitlesClassFrameAndTypeFollowTheDialogsStyles)
{
    const WINDOW_CASE& c = GetParam();
    const WINDOW_ID window = Window();
    CXDisplay& x = m_quorle->X();

    // Both titles in UTF-8 or a type that says how to read them: any client shows the
    // Japanese caption as it is.
    const X_PROPERTY net_name = x.Property(window, "_NET_WM_NAME");
    EXPECT_EQ(net_name.type, "UTF8_STRING");
    EXPECT_EQ(net_name.bytes, c.title);
    const X_PROPERTY name = x.Property(window, "WM_NAME");
    EXPECT_EQ(x.Text(name), c.title) << "WM_NAME of type " << name.type;

    // The desktop entry is found through the class.
    const X_PROPERTY wm_class = x.Property(window, "WM_CLASS");
    EXPECT_EQ(wm_class.bytes, std::string(QUORLE_DESKTOP_ID) + '\0' + QUORLE_DESKTOP_ID + '\0')
        << "WM_CLASS is instance and class, each ended by a NUL";

    const X_PROPERTY motif = x.Property(window, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.items.size(), 3u) << "no _MOTIF_WM_HINTS";
    ASSERT_EQ(motif.items[0] & (MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS),
              MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS)
        << "the hints must give both the functions and the decorations";
    EXPECT_EQ(Effective(motif.items[1], MWM_FUNC_ALL,
                        MWM_FUNC_RESIZE | MWM_FUNC_MOVE | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE |
                            MWM_FUNC_CLOSE),
              c.functions);
    EXPECT_EQ(Effective(motif.items[2], MWM_DECOR_ALL,
                        MWM_DECOR_BORDER | MWM_DECOR_RESIZEH | MWM_DECOR_TITLE | MWM_DECOR_MENU |
                            MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE),
              c.decorations);

    const X_PROPERTY type = x.Property(window, "_NET_WM_WINDOW_TYPE");
    const X_PROPERTY state = x.Property(window, "_NET_WM_STATE");
    // Both are dialogs, which a tiling window manager floats at their own size.
    EXPECT_TRUE(HasAtom(x, type, "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_EQ(HasAtom(x, state, "_NET_WM_STATE_MODAL"), c.owned);
    EXPECT_EQ(HasAtom(x, state, "_NET_WM_STATE_SKIP_TASKBAR"), c.owned);
    const X_PROPERTY transient_for = x.Property(window, "WM_TRANSIENT_FOR");
    if (c.owned)
        EXPECT_EQ(transient_for.items, std::vector<unsigned long>{m_quorle->MainWindow()});
    else
        EXPECT_TRUE(transient_for.items.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, QuorleWindowHints,
    ::testing::Values(
        // Caption, system menu, sizable frame, no minimise or maximise box; on the taskbar.
        WINDOW_CASE{"MainDialog", MAIN_TITLE, MWM_FUNC_MOVE | MWM_FUNC_RESIZE | MWM_FUNC_CLOSE,
                    MWM_DECOR_BORDER | MWM_DECOR_RESIZEH | MWM_DECOR_TITLE | MWM_DECOR_MENU, false},
        // Caption, system menu, modal frame: moves and closes, fixed size.
        WINDOW_CASE{"AboutBox", ABOUT_TITLE, MWM_FUNC_MOVE | MWM_FUNC_CLOSE,
                    MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_MENU, true}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
