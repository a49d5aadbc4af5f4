// Faults at the program level: no display, a display that never answers, the X server
// killed under quorle, absurd display resolutions (at start and while running) and scales,
// key and other events other clients send, windows they destroy or size beyond the screen, a
// user's style sheet, the accessibility bus killed, no Japanese font, windows of one pixel, and
// input queued while it stalls; on Wayland, where they exist there.
#include "atspi_client.h"
#include "deadline.h"
#include "desktop.h"
#include "hostile_client.h"
#include "process_memory.h"
#include "quorle_session.h"
#include "runtime_dir.h"
#include "session_bus.h"
#include "visible_part.h"
#include "wayland_session.h"
#include "xsettings_manager.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using std::chrono::milliseconds;

// Enough for a sanitizer build to notice, write one line and end; far below a hang.
constexpr milliseconds LOST_SERVER_LIMIT{2000};
// The most quorle may ever hold: a sanitizer build's shadow memory and quarantine keep a
// few hundred MB at the screen's size; a client of 65535 x 65535 would take 17 GB.
constexpr long MEMORY_LIMIT_KB = 2L * 1024 * 1024;

template <class CASE>
requires requires(const CASE& c)
{
    c.name;
}
void PrintTo(const CASE& c, std::ostream* out)
{
    *out << c.name;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A display number nobody serves: neither a socket nor a lock file exists for it.
int UnusedDisplay()
{
    for (int number = 4000; number < 4096; ++number)
    {
        const std::string n = std::to_string(number);
        if (!Exists("/tmp/.X11-unix/X" + n) && !Exists("/tmp/.X" + n + "-lock"))
            return number;
    }
    throw std::runtime_error("no unused display in :4000..:4095");
}

std::string DisplayNumber(const std::string& display_name)
{
    return display_name.substr(1);
}

int ExitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Differences of the screen outside `window` from the screen before.
IMAGE_DIFF CompareOutsideWindow(const CRgbImage& before, const CRgbImage& after,
                                const PIXEL_RECT& window)
{
    IMAGE_DIFF diff;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            if (!window.Contains(x, y) && after.At(x, y) != before.At(x, y) &&
                diff.mismatches++ == 0)
                diff.first = "screen (" + std::to_string(x) + ", " + std::to_string(y) +
                             ") outside the window changed to " + Describe(after.At(x, y));
    if (!diff.empty())
        diff.first = std::to_string(diff.mismatches) +
                     " pixels outside the window changed, first " + diff.first;
    return diff;
}

class FaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CXvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    }
};

struct NO_DISPLAY_CASE
{
    const char* name;
    bool set;          // DISPLAY set, to an unused display
    const char* shown; // how the message names it; %d for the number
};

class NoDisplay : public FaultTest, public ::testing::WithParamInterface<NO_DISPLAY_CASE>
{
};

TEST_P(NoDisplay, OneLineNamesTheDisplayAndStatusIsOne)
{
    const NO_DISPLAY_CASE& c = GetParam();
    const int number = UnusedDisplay();
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", QUORLE_PROGRAM};
    if (c.set)
        argv = {"env", "DISPLAY=:" + std::to_string(number), QUORLE_PROGRAM};
    CChildProcess quorle;
    quorle.Start(argv, {}, SIGKILL);
    int status = 0;
    ASSERT_TRUE(quorle.WaitExit(EXIT_TIMEOUT, &status)) << "quorle did not end";
    char expected[128];
    std::snprintf(expected, sizeof expected, c.shown, number);
    EXPECT_EQ(quorle.Stderr(), std::string("quorle: cannot open display ") + expected + "\n");
    EXPECT_EQ(CChildProcess::DescribeStatus(status), "exited with status 1");
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplay,
                         ::testing::Values(NO_DISPLAY_CASE{"Unset", false, "(DISPLAY is not set)"},
                                           NO_DISPLAY_CASE{"UnusedDisplay", true, "\":%d\""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A socket that takes connections and never says a word: the display's setup never comes.
class CSilentServer
{
public:
    CSilentServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The system's own choice of port, always above 6000: display number = port - 6000.
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_socket, 4) != 0 ||
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on a port of 127.0.0.1");
        m_display = "127.0.0.1:" + std::to_string(ntohs(address.sin_port) - 6000);
    }
    ~CSilentServer()
    {
        for (int client : m_clients)
            close(client);
        close(m_socket);
    }
    CSilentServer(const CSilentServer&) = delete;
    CSilentServer& operator=(const CSilentServer&) = delete;

    const std::string& DisplayName() const { return m_display; }
    // Takes any connection waiting, and keeps it open unanswered; true once one came.
    bool Accepted()
    {
        for (int client; (client = accept(m_socket, nullptr, nullptr)) >= 0;)
            m_clients.push_back(client);
        return !m_clients.empty();
    }

private:
    int m_socket = -1;
    std::string m_display;
    std::vector<int> m_clients;
};

TEST(SilentDisplay, GivesUpAfterTenSecondsNamingTheDisplayAndStatusIsOne)
{
    CSilentServer server;
    CChildProcess quorle;
    const auto started = std::chrono::steady_clock::now();
    quorle.Start({QUORLE_PROGRAM}, {{"DISPLAY", server.DisplayName()}}, SIGKILL);
    // The program gives up after 10 s; twice that again for a loaded machine.
    int status = 0;
    bool ended = false;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            server.Accepted();
            ended = quorle.WaitExit(milliseconds(0), &status);
            return ended;
        },
        milliseconds(30000)))
        << "quorle still waits for a display that never answers";
    const auto took =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_TRUE(server.Accepted()) << "quorle never connected";
    ASSERT_TRUE(ended);
    // It waited for the answer, not for less.
    EXPECT_GE(took.count(), 10000);
    EXPECT_EQ(quorle.Stderr(), "quorle: cannot open display \"" + server.DisplayName() +
                                   "\" (no answer within 10 s)\n");
    EXPECT_EQ(CChildProcess::DescribeStatus(status), "exited with status 1");
}

// What quorle is doing when its X server dies.
struct LOST_SERVER_CASE
{
    const char* name;
    std::function<void(CQuorleSession&, CDesktop&)> bring_about;
};

class LostServer : public FaultTest, public ::testing::WithParamInterface<LOST_SERVER_CASE>
{
};

TEST_P(LostServer, EndsWithinTwoSecondsWithOneLineAndNoCore)
{
    CXvfbServer server;
    server.Start();
    const std::string display = server.DisplayName();
    auto quorle = std::make_unique<CQuorleSession>(display, QUORLE_PROGRAM);
    {
        CDesktop desktop(display);
        quorle->WaitForImage(FRAME_GRADIENT);
        GetParam().bring_about(*quorle, desktop);
    }
    ASSERT_TRUE(quorle->Running()) << quorle->Context();
    quorle->Disconnect();

    const pid_t xvfb = server.Pid();
    ASSERT_GT(xvfb, 0);
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(xvfb, SIGKILL), 0);
    int status = 0;
    const bool ended = WaitUntil([&] { return !quorle->Running(); }, LOST_SERVER_LIMIT);
    const auto took =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - killed);
    // A killed server leaves its socket file behind.
    server.Stop();
    std::filesystem::remove("/tmp/.X11-unix/X" + DisplayNumber(display));

    ASSERT_TRUE(ended) << "quorle still runs " << took.count() << " ms after its server died";
    status = quorle->WaitExit();
    EXPECT_FALSE(WIFSIGNALED(status)) << CChildProcess::DescribeStatus(status);
    EXPECT_NE(ExitCode(status), 0) << CChildProcess::DescribeStatus(status);
    EXPECT_EQ(quorle->Output(), "quorle: lost the connection to the X server\n");
}

INSTANTIATE_TEST_SUITE_P(
    States, LostServer,
    ::testing::Values(
        LOST_SERVER_CASE{"Idle",
                         [](CQuorleSession& q, CDesktop&)
                         {
                             q.Click(RENDER_BUTTON_DLU);
                             q.WaitForImage(FRAME_SPHERE);
                         }},
        LOST_SERVER_CASE{"AboutBoxOpen",
                         [](CQuorleSession& q, CDesktop&)
                         {
                             q.X().Focus(q.MainWindow());
                             q.X().Key("F10", {"Shift_L"});
                             ASSERT_TRUE(
                                 WaitUntil([&] { return !q.X().Popups().empty(); }, IMAGE_TIMEOUT));
                             q.X().Key("a");
                             q.X().WaitForTitle(ABOUT_TITLE, IMAGE_TIMEOUT);
                         }},
        LOST_SERVER_CASE{"SystemMenuOpen",
                         [](CQuorleSession& q, CDesktop&)
                         {
                             q.X().Click(q.MainWindow(), 300, 200, BUTTON_RIGHT);
                             ASSERT_TRUE(WaitUntil(
                                 [&] { return !q.X().Popups().empty() && q.X().KeyboardGrabbed(); },
                                 IMAGE_TIMEOUT));
                         }},
        // The server goes while quorle still paints a 4000 x 4000 client.
        LOST_SERVER_CASE{"PaintingHugeWindow", [](CQuorleSession& q, CDesktop& desktop)
                         { desktop.RequestSize(q.MainWindow(), 4000, 4000); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A fontconfig configuration of our own: DejaVu Sans only, which has no Japanese glyphs,
// or no font at all.
class NoJapaneseFont : public FaultTest
{
protected:
    void SetUp() override
    {
        FaultTest::SetUp();
        if (IsSkipped())
            return;
        if (!std::filesystem::is_directory(DEJAVU))
            GTEST_SKIP() << DEJAVU << " is missing (fonts-dejavu-core)";
        char dir_template[] = "/tmp/quorle-fonts-XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        m_dir = dir_template;
    }
    void TearDown() override
    {
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }

    // FONTCONFIG_FILE for quorle.
    ENVIRONMENT Fonts(bool dejavu)
    {
        const std::string path = m_dir + "/fonts.conf";
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n"
                               "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                               "<fontconfig>\n"
                            << (dejavu ? std::string("  <dir>") + DEJAVU + "</dir>\n" : "")
                            << "  <cachedir>" << m_dir << "/cache</cachedir>\n</fontconfig>\n";
        return {{"FONTCONFIG_FILE", path}};
    }

    static constexpr char DEJAVU[] = "/usr/share/fonts/truetype/dejavu";
    std::string m_dir;
};

TEST_F(NoJapaneseFont, WarnsOnceNamingThePackageAndTheDialogStillWorks)
{
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM, Fonts(true));
    // Another font has other base units: the client size and the buttons differ, so the
    // buttons' column is left out of the comparison and Render is found by keyboard.
    quorle.WaitForImage(FRAME_GRADIENT, LAYOUT_ANY);
    quorle.X().Focus(quorle.MainWindow());
    quorle.X().Key("Tab");
    quorle.X().Key("Tab");
    quorle.X().Key("space");
    quorle.WaitForImage(FRAME_SPHERE, LAYOUT_ANY);
    quorle.X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
    EXPECT_EQ(quorle.Output(), "quorle: no installed font covers the dialog's Japanese text; "
                               "install fonts-ipafont-gothic\n");
}

TEST_F(NoJapaneseFont, NoFontAtAllEndsAtStartNamingThePackage)
{
    CXvfbServer server;
    server.Start();
    CChildProcess quorle;
    ENVIRONMENT environment = Fonts(false);
    environment.emplace_back("DISPLAY", server.DisplayName());
    quorle.Start({QUORLE_PROGRAM}, environment, SIGKILL);
    int status = 0;
    ASSERT_TRUE(quorle.WaitExit(EXIT_TIMEOUT, &status)) << "quorle did not end";
    EXPECT_EQ(quorle.Stderr(), "quorle: no fonts are installed; install fonts-ipafont-gothic\n");
    EXPECT_EQ(CChildProcess::DescribeStatus(status), "exited with status 1");
}

// Xft.dpi as a desktop or a user may have left it.
struct DPI_CASE
{
    const char* name;
    const char* value;
    const char* ignored_because; // nullptr: a sane value, laid out at
};

class DisplayResolution : public FaultTest, public ::testing::WithParamInterface<DPI_CASE>
{
};

TEST_P(DisplayResolution, OnlyASaneValueScalesTheDialog)
{
    const DPI_CASE& c = GetParam();
    CXvfbServer server;
    server.Start();
    CDesktop(server.DisplayName()).SetResources(std::string("Xft.dpi:\t") + c.value + "\n");
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM);
    int width = 0, height = 0;
    quorle.X().Size(quorle.MainWindow(), &width, &height);
    if (c.ignored_because != nullptr)
    {
        // Laid out at 96 DPI: the standard dialog, where every check knows its buttons.
        quorle.WaitForImage(FRAME_GRADIENT);
        EXPECT_EQ(quorle.Output(),
                  std::string("quorle: ignoring the display resolution Xft.dpi \"") + c.value +
                      "\" (" + c.ignored_because + "); using 96 DPI\n");
    }
    else
    {
        // Scaled with the resolution: the base units come from the font measured at the
        // scaled size, and hinting rounds small sizes up and large ones down by up to a fifth.
        const double scale = std::atof(c.value) / 96.0;
        EXPECT_GE(width, START_CLIENT_WIDTH * scale * 0.8);
        EXPECT_LE(width, START_CLIENT_WIDTH * scale * 1.25);
        EXPECT_GE(height, START_CLIENT_HEIGHT * scale * 0.8);
        EXPECT_LE(height, START_CLIENT_HEIGHT * scale * 1.25);
        EXPECT_EQ(quorle.Output(), "");
    }
    // A window's side on X is at most 32767 pixels wide; the server refuses more.
    EXPECT_LE(width, 32767);
    EXPECT_LE(height, 32767);
    ASSERT_TRUE(quorle.Running()) << quorle.Context();
    quorle.X().Focus(quorle.MainWindow());
    quorle.X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
}

constexpr char OUT_OF_RANGE[] = "not within 48 to 480 DPI";

INSTANTIATE_TEST_SUITE_P(Values, DisplayResolution,
                         ::testing::Values(DPI_CASE{"IntMax", "2147483647", OUT_OF_RANGE},
                                           DPI_CASE{"One", "1", OUT_OF_RANGE},
                                           DPI_CASE{"TenThousandth", "0.0001", OUT_OF_RANGE},
                                           DPI_CASE{"Infinity", "inf", OUT_OF_RANGE},
                                           DPI_CASE{"TenToTheThirty", "1e30", OUT_OF_RANGE},
                                           DPI_CASE{"HundredThousand", "100000", OUT_OF_RANGE},
                                           DPI_CASE{"Negative", "-96", OUT_OF_RANGE},
                                           DPI_CASE{"NotANumber", "nan", "not a number"},
                                           DPI_CASE{"Text", "large", "not a number"},
                                           DPI_CASE{"SmallestSane", "48", nullptr},
                                           DPI_CASE{"LargestSane", "480", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// The desktop changes the text resolution while the program runs (XSETTINGS Xft/DPI, which any
// client may publish): a value outside 48 to 480 DPI gets the one line and the 96 DPI that it
// gets at start, and the window stays the size it was.
struct RUNNING_DPI_CASE
{
    const char* name;
    int dpi_1024; // Xft/DPI as the protocol carries it: 1024 x the resolution
    const char* shown;
};

class ResolutionWhileRunning : public FaultTest,
                               public ::testing::WithParamInterface<RUNNING_DPI_CASE>
{
};

TEST_P(ResolutionWhileRunning, AnInsaneValueIsNamedAndReplacedBy96)
{
    const RUNNING_DPI_CASE& c = GetParam();
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM);
    quorle.WaitForImage(FRAME_GRADIENT);
    CXSettingsManager settings(server.DisplayName());
    settings.SetXftDpi(c.dpi_1024);
    const std::string expected = std::string("quorle: ignoring the display resolution of the "
                                             "desktop ") +
                                 c.shown + " (not within 48 to 480 DPI); using 96 DPI\n";
    EXPECT_TRUE(WaitUntil([&] { return quorle.Output() == expected; }, IMAGE_TIMEOUT))
        << quorle.Context();
    // Still the dialog at 96 DPI, where every check knows its buttons, and still answering.
    quorle.WaitForImage(FRAME_GRADIENT);
    int width = 0, height = 0;
    quorle.X().Size(quorle.MainWindow(), &width, &height);
    EXPECT_EQ(width, START_CLIENT_WIDTH);
    EXPECT_EQ(height, START_CLIENT_HEIGHT);
    ASSERT_TRUE(quorle.Running()) << quorle.Context();
    quorle.FocusMain();
    quorle.X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
    EXPECT_EQ(quorle.Output(), expected);
}

INSTANTIATE_TEST_SUITE_P(Values, ResolutionWhileRunning,
                         ::testing::Values(RUNNING_DPI_CASE{"OneOver1024", 1, "0.000976562"},
                                           RUNNING_DPI_CASE{"IntMax", 2147483647, "2.09715e+06"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Through 48, 144 and 480 DPI and back to 96: the client takes its size at each resolution
// from the size it had at the first, so it comes back to exactly that size.
TEST_F(FaultTest, ResolutionRoundTripEndsAtTheSizeItBeganAt)
{
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM);
    quorle.WaitForImage(FRAME_GRADIENT);
    CXSettingsManager settings(server.DisplayName());
    struct STEP
    {
        int dpi;
        int width, height; // 571 x 444 at 96 DPI, rounded to the nearest
    };
    for (const STEP& step : {STEP{96, 571, 444}, STEP{48, 286, 222}, STEP{144, 857, 666},
                             STEP{480, 2855, 2220}, STEP{96, 571, 444}})
    {
        SCOPED_TRACE(std::to_string(step.dpi) + " DPI");
        settings.SetXftDpi(step.dpi * 1024);
        int width = 0, height = 0;
        EXPECT_TRUE(WaitUntil(
            [&]
            {
                quorle.X().Size(quorle.MainWindow(), &width, &height);
                return width == step.width && height == step.height;
            },
            IMAGE_TIMEOUT))
            << width << " x " << height << "\n"
            << quorle.Context();
    }
    quorle.WaitForImage(FRAME_GRADIENT);
    quorle.FocusMain();
    quorle.X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
    EXPECT_EQ(quorle.Output(), "");
}

// Key events any client can send (XSendEvent) to any window of quorle's: keycode 0 first,
// then keycodes and states of every kind, pressed and released.
struct FORGED_CASE
{
    const char* name;
    // Brings up the window the keys are sent to; returns it.
    std::function<WINDOW_ID(CQuorleSession&)> open;
};

class ForgedKeys : public FaultTest, public ::testing::WithParamInterface<FORGED_CASE>
{
};

TEST_P(ForgedKeys, QuorleLivesAndRepaintsAfterEach)
{
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM);
    quorle.WaitForImage(FRAME_GRADIENT);
    const WINDOW_ID target = GetParam().open(quorle);
    CHostileClient hostile(server.DisplayName());

    // False once quorle has ended, which only a key it takes for Escape or Close may do.
    auto lives_and_repaints = [&](const std::string& after)
    {
        if (!quorle.Running())
        {
            EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0")
                << "after " << after;
            return false;
        }
        // A key that closed the menu or the About box leaves the dialog to repaint.
        const WINDOW_ID window = quorle.X().IsShown(target) ? target : quorle.MainWindow();
        const bool repainted =
            hostile.SpoilCorner(window) &&
            WaitUntil([&] { return hostile.CornerRepainted(window) || !quorle.Running(); },
                      IMAGE_TIMEOUT, milliseconds(1));
        EXPECT_TRUE(repainted || !quorle.Running())
            << "quorle did not repaint after " << after << "\n"
            << quorle.Context();
        return repainted || !quorle.Running();
    };

    hostile.SendKey(target, true, 0, 0, 0);
    hostile.SendKey(target, false, 0, 0, 0);
    if (!lives_and_repaints("keycode 0"))
        return;
    // A fixed seed: a failure names the event, and the same run shows it again.
    std::mt19937 random(13);
    for (int i = 0; i < 5000; ++i)
    {
        const bool press = random() % 2 == 0;
        const unsigned keycode = random() % 256;
        // Modifiers, buttons and the keyboard group, and bits no server sets.
        const unsigned state = random() % 0x10000;
        hostile.SendKey(target, press, keycode, state, random());
        char event[96];
        std::snprintf(event, sizeof event, "event %d, %s of keycode %u in state 0x%04x", i,
                      press ? "a press" : "a release", keycode, state);
        if (!lives_and_repaints(event))
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ForgedKeys,
    ::testing::Values(FORGED_CASE{"Dialog", [](CQuorleSession& q) { return q.MainWindow(); }},
                      FORGED_CASE{"AboutBox",
                                  [](CQuorleSession& q)
                                  {
                                      q.X().Focus(q.MainWindow());
                                      q.X().Key("F10", {"Shift_L"});
                                      EXPECT_TRUE(WaitUntil([&] { return !q.X().Popups().empty(); },
                                                            IMAGE_TIMEOUT));
                                      q.X().Key("a");
                                      return q.X().WaitForTitle(ABOUT_TITLE, IMAGE_TIMEOUT);
                                  }},
                      FORGED_CASE{"SystemMenu",
                                  [](CQuorleSession& q)
                                  {
                                      q.X().Click(q.MainWindow(), 300, 200, BUTTON_RIGHT);
                                      EXPECT_TRUE(WaitUntil(
                                          [&] {
                                              return !q.X().Popups().empty() &&
                                                     q.X().KeyboardGrabbed();
                                          },
                                          IMAGE_TIMEOUT));
                                      const std::vector<WINDOW_ID> popups = q.X().Popups();
                                      return popups.empty() ? WINDOW_ID{0} : popups.front();
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Opens the window a case is about; returns it.
using WINDOW_OPENER = std::function<WINDOW_ID(CQuorleSession&)>;

WINDOW_ID OpenAboutBox(CQuorleSession& q)
{
    q.X().Focus(q.MainWindow());
    q.X().Key("F10", {"Shift_L"});
    EXPECT_TRUE(WaitUntil([&] { return !q.X().Popups().empty(); }, IMAGE_TIMEOUT));
    q.X().Key("a");
    return q.X().WaitForTitle(ABOUT_TITLE, IMAGE_TIMEOUT);
}

// Events only the server or a window manager makes, sent by another client (XSendEvent) to
// the dialog: crossings with values no server makes, a destroy or unmap that did not
// happen, a size of 65535 x 65535.
struct SENT_CASE
{
    const char* name;
    SENT_EVENT event;
};

class SentEvents : public FaultTest, public ::testing::WithParamInterface<SENT_CASE>
{
};

TEST_P(SentEvents, ChangeNothingAndTheDialogGoesOnWorking)
{
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM);
    quorle.WaitForImage(FRAME_GRADIENT);
    CHostileClient(server.DisplayName()).Send(quorle.MainWindow(), GetParam().event);

    // Resized, the dialog paints its new size and then the sphere it renders: a window it
    // believes gone or unmapped would stay as the server left it.
    quorle.X().Resize(quorle.MainWindow(), START_CLIENT_WIDTH + 100, START_CLIENT_HEIGHT + 80,
                      IMAGE_TIMEOUT);
    quorle.X().Resize(quorle.MainWindow(), START_CLIENT_WIDTH, START_CLIENT_HEIGHT, IMAGE_TIMEOUT);
    ASSERT_TRUE(quorle.Running()) << quorle.Context();
    quorle.Click(RENDER_BUTTON_DLU);
    quorle.WaitForImage(FRAME_SPHERE);
    EXPECT_LT(ReadProcessMemory(quorle.Pid()).peak_kb, MEMORY_LIMIT_KB) << quorle.Context();
    quorle.X().Focus(quorle.MainWindow());
    quorle.X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
    EXPECT_EQ(quorle.Output(), "");
}

// Crossing details 5 and 6 (NotifyPointer, NotifyPointerRoot) and mode 3
// (NotifyWhileGrabbed) belong to focus events only.
INSTANTIATE_TEST_SUITE_P(Events, SentEvents,
                         ::testing::Values(SENT_CASE{"EnterDetailPointer", {SENT_ENTER, 5}},
                                           SENT_CASE{"EnterDetailPointerRoot", {SENT_ENTER, 6}},
                                           SENT_CASE{"EnterModeWhileGrabbed", {SENT_ENTER, 0, 3}},
                                           SENT_CASE{"LeaveDetailPointer", {SENT_LEAVE, 5}},
                                           SENT_CASE{"LeaveDetailPointerRoot", {SENT_LEAVE, 6}},
                                           SENT_CASE{"LeaveModeWhileGrabbed", {SENT_LEAVE, 0, 3}},
                                           SENT_CASE{"DestroyNotify", {SENT_DESTROY}},
                                           SENT_CASE{"UnmapNotify", {SENT_UNMAP}},
                                           SENT_CASE{"ConfigureNotifySixteenBits",
                                                     {SENT_CONFIGURE, 0, 0, 65535, 65535}}),
                         [](const auto& info) { return std::string(info.param.name); });

// What window managers send stays theirs to send (ICCCM, EWMH): _NET_WM_PING is answered, a
// synthetic ConfigureNotify of a move leaves the size alone, and WM_DELETE_WINDOW closes.
TEST_F(FaultTest, WindowManagersSentEventsStillWork)
{
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM);
    quorle.WaitForImage(FRAME_GRADIENT);
    CHostileClient manager(server.DisplayName());
    EXPECT_TRUE(manager.Ping(quorle.MainWindow(), IMAGE_TIMEOUT)) << quorle.Context();
    // A move to the corner as a manager reports it, with the size the window has.
    manager.Send(quorle.MainWindow(),
                 {SENT_CONFIGURE, 0, 0, START_CLIENT_WIDTH, START_CLIENT_HEIGHT});
    quorle.Click(RENDER_BUTTON_DLU);
    quorle.WaitForImage(FRAME_SPHERE);
    quorle.X().SendCloseBox(quorle.MainWindow());
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
    EXPECT_EQ(quorle.Output(), "");
}

// A window of quorle's destroyed by another client (xdotool windowclose).
struct DESTROYED_CASE
{
    const char* name;
    WINDOW_OPENER open;
};

class DestroyedByAnotherClient : public FaultTest,
                                 public ::testing::WithParamInterface<DESTROYED_CASE>
{
};

TEST_P(DestroyedByAnotherClient, EndsWithinTwoSecondsWithOneLine)
{
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM);
    quorle.WaitForImage(FRAME_GRADIENT);
    const WINDOW_ID window = GetParam().open(quorle);
    ASSERT_NE(window, WINDOW_ID{0});
    CHostileClient(server.DisplayName()).Destroy(window);
    const auto destroyed = std::chrono::steady_clock::now();
    const bool ended = WaitUntil([&] { return !quorle.Running(); }, LOST_SERVER_LIMIT);
    const auto took =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - destroyed);
    ASSERT_TRUE(ended) << "quorle still runs " << took.count() << " ms after its window went\n"
                       << quorle.Context();
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 1");
    EXPECT_EQ(quorle.Output(), "quorle: another X client destroyed the program's window\n");
}

INSTANTIATE_TEST_SUITE_P(Windows, DestroyedByAnotherClient,
                         ::testing::Values(DESTROYED_CASE{"Dialog", [](CQuorleSession& q)
                                                          { return q.MainWindow(); }},
                                           DESTROYED_CASE{"AboutBox", OpenAboutBox}),
                         [](const auto& info) { return std::string(info.param.name); });

// GDK_SCALE as a user may have left it: GDK takes any integer, and more, as it is.
struct DEVICE_SCALE_CASE
{
    const char* name;
    const char* value;
    int scale;  // the scale laid out at
    bool named; // told and replaced by 1
};

class DeviceScale : public FaultTest, public ::testing::WithParamInterface<DEVICE_SCALE_CASE>
{
};

TEST_P(DeviceScale, OnlyAWholeScaleFromOneToFiveIsTaken)
{
    const DEVICE_SCALE_CASE& c = GetParam();
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM, {{"GDK_SCALE", c.value}});
    // GDK's scale of 2 draws at 192 DPI, where the dialog is laid out at it.
    const DISPLAY_SCALE& scale = c.scale == 2 ? SCALE_2X_GDK : SCALE_1X;
    quorle.SetScale(scale);
    quorle.WaitForImage(FRAME_GRADIENT);
    int width = 0, height = 0;
    quorle.X().Size(quorle.MainWindow(), &width, &height);
    EXPECT_EQ(width, scale.ClientWidth(MAIN_DIALOG_CX));
    EXPECT_EQ(height, scale.ClientHeight(MAIN_DIALOG_CY));
    EXPECT_EQ(quorle.Output(),
              c.named ? std::string("quorle: ignoring the display scale GDK_SCALE \"") + c.value +
                            "\" (not a whole number from 1 to 5); using 1\n"
                      : "");
    quorle.X().Focus(quorle.MainWindow());
    quorle.X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
}

INSTANTIATE_TEST_SUITE_P(Values, DeviceScale,
                         ::testing::Values(DEVICE_SCALE_CASE{"MinusOne", "-1", 1, true},
                                           DEVICE_SCALE_CASE{"Zero", "0", 1, true},
                                           DEVICE_SCALE_CASE{"Six", "6", 1, true},
                                           DEVICE_SCALE_CASE{"IntMax", "2147483647", 1, true},
                                           DEVICE_SCALE_CASE{"Fraction", "1.5", 1, true},
                                           DEVICE_SCALE_CASE{"Text", "large", 1, true},
                                           DEVICE_SCALE_CASE{"Two", "2", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A user's own style sheet (~/.config/gtk-3.0/gtk.css), which GTK loads for every program.
struct USER_CSS_CASE
{
    const char* name;
    const char* css;
};

class UserStyleSheet : public FaultTest, public ::testing::WithParamInterface<USER_CSS_CASE>
{
};

TEST_P(UserStyleSheet, LeavesEveryControlInItsRectangle)
{
    CRuntimeDir config;
    config.Make("config");
    std::filesystem::create_directories(config.Path() + "/gtk-3.0");
    std::ofstream(config.Path() + "/gtk-3.0/gtk.css") << GetParam().css << "\n";
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM,
                          {{"XDG_CONFIG_HOME", config.Path()}});
    // The face everywhere but in the buttons' rectangles and the picture.
    quorle.WaitForImage(FRAME_GRADIENT);
    quorle.Click(RENDER_BUTTON_DLU);
    quorle.WaitForImage(FRAME_SPHERE);
    quorle.X().Focus(quorle.MainWindow());
    quorle.X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, UserStyleSheet,
    ::testing::Values(USER_CSS_CASE{"ButtonMinimum",
                                    "button { min-height: 60px; min-width: 150px; }"},
                      USER_CSS_CASE{"LabelFont", "label { font-size: 40px; }"},
                      USER_CSS_CASE{"PaddingAndMargin", "button { padding: 20px; margin: 10px; }"}),
    [](const auto& info) { return std::string(info.param.name); });

// The NUL-separated strings of /proc/<pid>/`file` (cmdline, environ).
std::vector<std::string> ProcStrings(const std::filesystem::path& process, const char* file)
{
    std::ifstream in(process / file, std::ios::binary);
    std::vector<std::string> strings;
    for (std::string item; std::getline(in, item, '\0');)
        strings.push_back(item);
    return strings;
}

// The accessibility bus (the dbus-daemon at-spi-bus-launcher starts) of the session bus at
// `address`, which the services it starts inherit as DBUS_SESSION_BUS_ADDRESS; -1 if none.
pid_t AccessibilityBus(const std::string& address)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        const std::vector<std::string> argv = ProcStrings(entry.path(), "cmdline");
        if (argv.empty() || !argv[0].ends_with("dbus-daemon") ||
            std::none_of(argv.begin(), argv.end(),
                         [](const std::string& a)
                         { return a.find("accessibility.conf") != a.npos; }))
            continue;
        const std::vector<std::string> environment = ProcStrings(entry.path(), "environ");
        if (std::find(environment.begin(), environment.end(),
                      "DBUS_SESSION_BUS_ADDRESS=" + address) != environment.end())
            return std::stoi(entry.path().filename().string());
    }
    return -1;
}

// The accessibility bus dies under a running quorle: GTK's bridge to it has been seen to call
// libdbus with the lost connection at the next window it makes, which libdbus aborts on.
TEST_F(FaultTest, AccessibilityBusKilledCostsNothingButAccessibility)
{
    if (!CSessionBus::Installed() || !std::filesystem::exists("/usr/libexec/at-spi-bus-launcher"))
        GTEST_SKIP() << "dbus-daemon or at-spi-bus-launcher is missing (scripts/setup installs "
                        "them)";
    CSessionBus bus;
    bus.Start();
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM,
                          {{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}, {"NO_AT_BRIDGE", "0"}});
    quorle.WaitForImage(FRAME_GRADIENT);
    // The session bus starts the launcher when GTK asks for the accessibility bus, and the
    // launcher starts that bus.
    pid_t accessibility_bus = -1;
    ASSERT_TRUE(WaitUntil([&] { return (accessibility_bus = AccessibilityBus(bus.Address())) > 0; },
                          WINDOW_TIMEOUT))
        << "no accessibility bus started\n"
        << quorle.Context();
    ASSERT_EQ(kill(accessibility_bus, SIGKILL), 0);
    // Gone (its launcher reaps it), and quorle has been through its loop since: a repaint
    // comes from a later iteration than the one that saw the connection close.
    ASSERT_TRUE(WaitUntil(
        [&]
        { return ProcStrings("/proc/" + std::to_string(accessibility_bus), "cmdline").empty(); },
        IMAGE_TIMEOUT));
    {
        CHostileClient hostile(server.DisplayName());
        ASSERT_TRUE(hostile.SpoilCorner(quorle.MainWindow()));
        ASSERT_TRUE(
            WaitUntil([&] { return hostile.CornerRepainted(quorle.MainWindow()); }, IMAGE_TIMEOUT));
    }

    // New windows, each of which GTK's bridge announces: the system menu, then the About box.
    quorle.X().Click(quorle.MainWindow(), 300, 200, BUTTON_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return !quorle.X().Popups().empty() || !quorle.Running(); },
                          IMAGE_TIMEOUT));
    ASSERT_TRUE(quorle.Running()) << quorle.Context();
    quorle.X().Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return quorle.X().Popups().empty(); }, IMAGE_TIMEOUT));
    const WINDOW_ID about = OpenAboutBox(quorle);
    quorle.X().Focus(about);
    quorle.X().Key("Return");
    ASSERT_TRUE(
        WaitUntil([&] { return !quorle.X().IsShown(about) || !quorle.Running(); }, IMAGE_TIMEOUT));
    ASSERT_TRUE(quorle.Running()) << quorle.Context();
    quorle.Click(RENDER_BUTTON_DLU);
    quorle.WaitForImage(FRAME_SPHERE);
    quorle.X().Focus(quorle.MainWindow());
    quorle.X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
}

// The same faults where Wayland has them: a compositor and a session bus for each case.
class WaylandFault : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const std::string why = WaylandSessionMissing(); !why.empty())
            GTEST_SKIP() << why;
        m_bus.Start();
        m_sway.Start(QUORLE_DESKTOP_ID);
    }

    CSessionBus m_bus;
    CSwayServer m_sway;
};

// The compositor sizes a window as it likes (here as asked over its IPC); the client stays
// within the output, where it shows the dialog whole.
constexpr int OUTPUT_WIDTH = 1920; // CSwayServer's one output
constexpr int OUTPUT_HEIGHT = 1200;

TEST_F(WaylandFault, HugeSizeFromTheCompositorIsCappedAtTheOutput)
{
    CWaylandSession quorle(m_sway, m_bus, QUORLE_PROGRAM);
    quorle.WaitForImage(FRAME_GRADIENT);
    // sway's own limit for floating windows is off: it leaves the size to the client.
    m_sway.Command("floating_maximum_size -1 x -1");
    m_sway.Command("[pid=" + std::to_string(quorle.Pid()) +
                   "] resize set width 32767 px height 32767 px");
    SWAY_VIEW view;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            view = quorle.WaitForView(MAIN_TITLE);
            return view.rect.width <= OUTPUT_WIDTH && view.rect.height <= OUTPUT_HEIGHT &&
                   view.rect.width > START_CLIENT_WIDTH;
        },
        IMAGE_TIMEOUT))
        << "the window is " << view.rect.width << " x " << view.rect.height << "\n"
        << quorle.Context();
    // sway placed the size it asked for around the centre: back onto the output, and there
    // the whole picture at the size the window has.
    m_sway.Command("[pid=" + std::to_string(quorle.Pid()) + "] move position 0 0");
    quorle.WaitForImage(FRAME_GRADIENT);
    EXPECT_LT(ReadProcessMemory(quorle.Pid()).peak_kb, MEMORY_LIMIT_KB) << quorle.Context();
    quorle.Atspi().Press(MAIN_TITLE, "Render");
    quorle.WaitForImage(FRAME_SPHERE);
    quorle.Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
}

TEST_F(WaylandFault, UserStyleSheetLeavesEveryControlInItsRectangle)
{
    CRuntimeDir config;
    config.Make("config");
    std::filesystem::create_directories(config.Path() + "/gtk-3.0");
    std::ofstream(config.Path() + "/gtk-3.0/gtk.css")
        << "button { min-height: 60px; min-width: 150px; }\nlabel { font-size: 40px; }\n";
    CWaylandSession quorle(m_sway, m_bus, QUORLE_PROGRAM, {{"XDG_CONFIG_HOME", config.Path()}});
    quorle.WaitForImage(FRAME_GRADIENT);
    quorle.Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
}

// The client area shrunk to one pixel or grown past the screen: quorle draws inside its
// client area only, and what it shows afterwards is the whole, right picture.
struct SIZE_CASE
{
    const char* name;
    int width, height; // what another client asks for
    bool capped;       // beyond the screen: the window stays the screen's size
};

class ExtremeSize : public FaultTest, public ::testing::WithParamInterface<SIZE_CASE>
{
};

TEST_P(ExtremeSize, DrawsOnlyInsideTheClientAreaAndRecovers)
{
    const SIZE_CASE& c = GetParam();
    CXvfbServer server;
    server.Start();
    CDesktop desktop(server.DisplayName());
    const CRgbImage before = desktop.CaptureScreen();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM);
    quorle.WaitForImage(FRAME_GRADIENT);
    quorle.Click(RENDER_BUTTON_DLU);
    quorle.WaitForImage(FRAME_SPHERE);

    // Without a window manager the server resizes at once, as xdotool windowsize does.
    const int width = c.capped ? desktop.ScreenWidth() : c.width;
    const int height = c.capped ? desktop.ScreenHeight() : c.height;
    CHostileClient(server.DisplayName()).Resize(quorle.MainWindow(), c.width, c.height);
    int shown_width = 0, shown_height = 0;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            quorle.X().Size(quorle.MainWindow(), &shown_width, &shown_height);
            return shown_width == width && shown_height == height;
        },
        IMAGE_TIMEOUT))
        << "the window is " << shown_width << " x " << shown_height << ", not " << width << " x "
        << height << "\n"
        << quorle.Context();
    int x0 = 0, y0 = 0;
    desktop.Origin(quorle.MainWindow(), &x0, &y0);
    // What the screen shows of the client settles on the picture at N, and the rest of
    // the screen stays as it was before quorle started.
    const PIXEL_RECT window{x0, y0, width, height};
    IMAGE_DIFF diff;
    const bool settled = WaitUntil(
        [&]
        {
            const CRgbImage screen = desktop.CaptureScreen();
            diff = CheckVisiblePart(screen, x0, y0, width, height, FRAME_SPHERE, quorle.Face());
            if (diff.empty())
                diff = CompareOutsideWindow(before, screen, window);
            return diff.empty();
        },
        IMAGE_TIMEOUT, milliseconds(20));
    EXPECT_TRUE(settled) << diff.first << "\n" << quorle.Context();
    EXPECT_LT(ReadProcessMemory(quorle.Pid()).peak_kb, MEMORY_LIMIT_KB) << quorle.Context();

    quorle.X().Resize(quorle.MainWindow(), START_CLIENT_WIDTH, START_CLIENT_HEIGHT, IMAGE_TIMEOUT);
    quorle.WaitForImage(FRAME_SPHERE);
    ASSERT_TRUE(quorle.Running()) << quorle.Context();
    quorle.X().Focus(quorle.MainWindow());
    quorle.X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
    EXPECT_EQ(quorle.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExtremeSize,
                         ::testing::Values(
                             // N = 0: nothing but the face colour, and no division by N.
                             SIZE_CASE{"OnePixel", 1, 1, false},
                             // Capped at the 1280 x 1024 screen: N = 912.
                             SIZE_CASE{"LargerThanTheScreen", 5000, 5000, true},
                             // The largest side X gives a window, and the largest it carries.
                             SIZE_CASE{"ProtocolLimit", 32767, 32767, true},
                             SIZE_CASE{"SixteenBits", 65535, 65535, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys that reach an open system menu together with the Escape that closes it, as they do
// when quorle was busy while they were typed: it is stopped, they are sent, it goes on.
struct QUEUED_KEY
{
    const char* key;
    bool shift = false;
};

struct QUEUED_CASE
{
    const char* name;
    std::vector<QUEUED_KEY> after_escape;
};

class QueuedMenuInput : public FaultTest, public ::testing::WithParamInterface<QUEUED_CASE>
{
};

TEST_P(QueuedMenuInput, EscapeStillCancelsAndNothingCrashes)
{
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM);
    quorle.WaitForImage(FRAME_GRADIENT);
    quorle.X().Focus(quorle.MainWindow());
    quorle.X().Key("F10", {"Shift_L"});
    ASSERT_TRUE(WaitUntil([&]
                          { return !quorle.X().Popups().empty() && quorle.X().KeyboardGrabbed(); },
                          IMAGE_TIMEOUT));

    ASSERT_EQ(kill(quorle.Pid(), SIGSTOP), 0);
    quorle.X().Key("Escape");
    for (const QUEUED_KEY& k : GetParam().after_escape)
    {
        if (k.shift)
            quorle.X().Key(k.key, {"Shift_L"});
        else
            quorle.X().Key(k.key);
    }
    ASSERT_EQ(kill(quorle.Pid(), SIGCONT), 0);

    // The menu drops what it read with the Escape, and lets go of the keyboard once it has.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return (quorle.X().Popups().empty() && !quorle.X().KeyboardGrabbed()) ||
                   !quorle.Running();
        },
        IMAGE_TIMEOUT));
    // Whatever followed Escape must neither crash quorle nor choose an item (C is Close).
    // The click comes after all of it: the sphere shows that quorle went on past them.
    quorle.X().Focus(quorle.MainWindow());
    quorle.Click(RENDER_BUTTON_DLU);
    quorle.WaitForImage(FRAME_SPHERE);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, QueuedMenuInput,
    ::testing::Values(QUEUED_CASE{"ShiftTab", {{"Tab", true}}}, QUEUED_CASE{"Up", {{"Up"}}},
                      QUEUED_CASE{"BackSpace", {{"BackSpace"}}},
                      QUEUED_CASE{"CloseMnemonic", {{"c"}}},
                      QUEUED_CASE{"Several", {{"Down"}, {"Up"}, {"Tab", true}, {"c"}, {"Return"}}}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
