// The soak: thousands of a user's actions, drawn from a seeded generator, on quorle under
// openbox; then the picture, the memory and the exit are checked.
#include "soak.h"

#include "deadline.h"
#include "desktop.h"
#include "process_memory.h"
#include "quorle_session.h"
#include "visible_part.h"
#include "xvfb_server.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <stdexcept>

#include <sys/wait.h>

namespace
{
using std::chrono::milliseconds;

constexpr int MAX_SIDE = 4096;
// Picture checks, spread over the run, wherever the window is wholly on the screen.
constexpr int CHECK_EVERY = 250;
// The actions kept for a failure message.
constexpr std::size_t HISTORY = 24;
// Each wait ends the moment what it awaits has happened. A window manager answers and
// quorle opens a menu within milliseconds; a sanitizer build beside a dozen busy processes,
// repainting a 4096 x 4096 client, may take seconds. This long, it is not going to.
constexpr milliseconds WM_TIMEOUT{30000};
const std::string WITHIN = " within " + std::to_string(WM_TIMEOUT.count() / 1000) + " s";

// The About box's OK button: template (178, 7, 50, 14) at base units 7 x 13.
constexpr PIXEL_RECT ABOUT_OK{312, 11, 88, 23};

// The render dialog's buttons in tab order; arrows move within the same one group.
enum BUTTON
{
    BUTTON_OK,
    BUTTON_CANCEL,
    BUTTON_RENDER,
    BUTTON_COUNT,
};

const char* const LETTERS = "abcdefghijklmnopqrstuvwxyz";

// A failure already described with the soak's context.
class CSoakFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class CSoak
{
public:
    CSoak(const SOAK_OPTIONS& options, std::FILE* log)
        : m_options(options), m_log(log), m_random(options.seed)
    {
    }

    SOAK_RESULT Run();

private:
    // What quorle's state is known to be, from the actions sent.
    struct MODEL
    {
        int focus = BUTTON_OK; // the default button has the focus at start
        bool minimised = false;
        bool maximised = false;
        int width = START_CLIENT_WIDTH;
        int height = START_CLIENT_HEIGHT;
    };

    int Uniform(int low, int high) { return std::uniform_int_distribution(low, high)(m_random); }
    // Sides spread evenly over the scale, so that tiny and huge windows both come often.
    int RandomSide()
    {
        const double log_side =
            std::uniform_real_distribution(0.0, std::log(MAX_SIDE + 1.0))(m_random);
        return std::clamp(static_cast<int>(std::exp(log_side)), 1, MAX_SIDE);
    }

    [[noreturn]] void Fail(const std::string& what);
    void Note(const std::string& action);
    void CountEvent() { ++m_result.events; }
    void ExpectRunning(const char* after);

    bool OnScreen(int x, int y, int width, int height);
    bool ClientOnScreen();
    bool RenderReachable();
    void FocusMain();
    void Key(const char* key, std::initializer_list<const char*> modifiers = {});
    void ReadSize();
    // Waits until the manager has dealt with `what` (and all before it), then reads the
    // size it left the window at.
    void SyncWithManager(const std::string& what);

    void Step();
    void Resize();
    void ClickRender();
    void PressKey();
    // Popup windows of quorle's: those of openbox's own that were there before are left out.
    bool MenuOpen();
    bool MenuGone();
    void OpenMenu();
    void CloseMenu();
    // Picks an item by its mnemonic letter and waits for the menu to go.
    void ChooseInMenu(const char* letter, const char* item);
    void MenuNavigation();
    void About();
    void Minimise();
    void Restore();
    void Maximise();
    void CheckPicture();

    const SOAK_OPTIONS& m_options;
    std::FILE* m_log;
    std::mt19937_64 m_random;
    SOAK_RESULT m_result;
    MODEL m_model;
    std::deque<std::string> m_history;
    std::unique_ptr<CXvfbServer> m_server;
    std::unique_ptr<COpenbox> m_openbox;
    std::unique_ptr<CDesktop> m_desktop;
    std::unique_ptr<CQuorleSession> m_quorle;
    std::vector<WINDOW_ID> m_manager_popups;
    int m_next_check = CHECK_EVERY;
};

void CSoak::Fail(const std::string& what)
{
    std::string message = "soak (seed " + std::to_string(m_options.seed) + ") failed after " +
                          std::to_string(m_result.events) + " events: " + what +
                          "\nthe last actions, oldest first:";
    for (const std::string& action : m_history)
        message += "\n  " + action;
    if (m_quorle && m_desktop)
    {
        char state[160];
        std::snprintf(state, sizeof state,
                      "\nX focus 0x%lx (the dialog 0x%lx), keyboard %s, %d popup(s) of quorle",
                      m_desktop->FocusWindow(), m_quorle->MainWindow(),
                      m_quorle->X().KeyboardGrabbed() ? "grabbed" : "not grabbed",
                      static_cast<int>(m_quorle->X().Popups().size() - m_manager_popups.size()));
        message += state;
    }
    if (m_quorle)
        message += "\n" + m_quorle->Context();
    throw CSoakFailure(message);
}

void CSoak::Note(const std::string& action)
{
    m_history.push_back(std::to_string(m_result.events) + ": " + action);
    if (m_history.size() > HISTORY)
        m_history.pop_front();
}

void CSoak::ExpectRunning(const char* after)
{
    if (!m_quorle->Running())
        Fail(std::string("quorle ended after ") + after);
}

bool CSoak::OnScreen(int x, int y, int width, int height)
{
    int origin_x = 0, origin_y = 0;
    m_desktop->Origin(m_quorle->MainWindow(), &origin_x, &origin_y);
    return origin_x + x >= 0 && origin_y + y >= 0 &&
           origin_x + x + width <= m_desktop->ScreenWidth() &&
           origin_y + y + height <= m_desktop->ScreenHeight();
}

bool CSoak::ClientOnScreen()
{
    return !m_model.minimised && OnScreen(0, 0, m_model.width, m_model.height);
}

bool CSoak::RenderReachable()
{
    const PIXEL_RECT& r = RENDER_BUTTON;
    return !m_model.minimised && m_model.width >= r.x + r.width &&
           m_model.height >= r.y + r.height && OnScreen(r.x, r.y, r.width, r.height);
}

void CSoak::FocusMain()
{
    // As a click on the title bar would: keys go to the dialog from here on.
    m_quorle->X().Focus(m_quorle->MainWindow());
}

void CSoak::Key(const char* key, std::initializer_list<const char*> modifiers)
{
    m_quorle->X().Key(key, modifiers);
    CountEvent();
}

void CSoak::ReadSize()
{
    m_quorle->X().Size(m_quorle->MainWindow(), &m_model.width, &m_model.height);
}

void CSoak::SyncWithManager(const std::string& what)
{
    try
    {
        m_desktop->SyncWithManager(what, WM_TIMEOUT);
    }
    catch (const std::exception& e)
    {
        Fail(e.what());
    }
    ReadSize();
}

void CSoak::Resize()
{
    const int width = RandomSide(), height = RandomSide();
    Note("resize to " + std::to_string(width) + " x " + std::to_string(height));
    m_desktop->RequestSize(m_quorle->MainWindow(), width, height);
    CountEvent();
    // Exactly what was asked for, or whatever the manager made of it.
    SyncWithManager(m_history.back());
    ++m_result.resizes;
    m_result.largest_side = std::max({m_result.largest_side, m_model.width, m_model.height});
}

void CSoak::ClickRender()
{
    Note("click Render");
    m_quorle->Click(RENDER_BUTTON_DLU);
    CountEvent();
    m_model.focus = BUTTON_RENDER;
    ++m_result.renders;
}

void CSoak::PressKey()
{
    FocusMain();
    // Space and Enter press the focused button: only ever Render, which ends nothing.
    const int choice = Uniform(0, 9);
    if (choice <= 1 && m_model.focus == BUTTON_RENDER)
    {
        const char* key = choice == 0 ? "space" : "Return";
        Note(std::string(key) + " on Render");
        Key(key);
        ++m_result.renders;
        return;
    }
    switch (choice)
    {
    case 2:
        Note("Tab");
        Key("Tab");
        m_model.focus = (m_model.focus + 1) % BUTTON_COUNT;
        break;
    case 3:
        Note("Shift+Tab");
        Key("Tab", {"Shift_L"});
        m_model.focus = (m_model.focus + BUTTON_COUNT - 1) % BUTTON_COUNT;
        break;
    case 4:
    case 5:
    {
        // The three buttons form one group: an arrow moves the focus within it.
        const char* arrows[] = {"Up", "Left", "Down", "Right"};
        const int arrow = Uniform(0, 3);
        Note(arrows[arrow]);
        Key(arrows[arrow]);
        m_model.focus = (m_model.focus + (arrow < 2 ? BUTTON_COUNT - 1 : 1)) % BUTTON_COUNT;
        break;
    }
    default:
    {
        // No button has a mnemonic: letters do nothing in this dialog.
        const char letter[] = {LETTERS[Uniform(0, 25)], '\0'};
        Note(std::string("letter ") + letter);
        Key(letter);
        break;
    }
    }
}

bool CSoak::MenuGone()
{
    // The menu hides its window, then lets go of the keyboard: keys that come in between
    // are still the menu's, and it drops them.
    return !MenuOpen() && !m_quorle->X().KeyboardGrabbed();
}

bool CSoak::MenuOpen()
{
    for (WINDOW_ID popup : m_quorle->X().Popups())
        if (std::find(m_manager_popups.begin(), m_manager_popups.end(), popup) ==
            m_manager_popups.end())
            return true;
    return false;
}

void CSoak::OpenMenu()
{
    ++m_result.menus;
    const int opener = Uniform(0, 2);
    bool opened = false;
    if (opener == 2)
    {
        // A right click anywhere off the buttons opens it at the pointer.
        const PIXEL_RECT buttons{OK_BUTTON.x, OK_BUTTON.y, RENDER_BUTTON.x + RENDER_BUTTON.width,
                                 RENDER_BUTTON.y + RENDER_BUTTON.height};
        for (int tries = 0; tries < 20 && !opened; ++tries)
        {
            const int x = Uniform(0, m_model.width - 1), y = Uniform(0, m_model.height - 1);
            if (buttons.Contains(x, y) || !OnScreen(x, y, 1, 1))
                continue;
            Note("right click at " + std::to_string(x) + ", " + std::to_string(y));
            m_quorle->X().Click(m_quorle->MainWindow(), x, y, BUTTON_RIGHT);
            CountEvent();
            opened = true;
        }
    }
    if (!opened)
    {
        FocusMain();
        Note(opener == 0 ? "Shift+F10" : "Menu key");
        if (opener == 0)
            Key("F10", {"Shift_L"});
        else
            Key("Menu");
    }
    if (!WaitUntil([&] { return MenuOpen(); }, WM_TIMEOUT))
        Fail("the system menu did not open" + WITHIN);
    // The menu grabs the keyboard before it maps: once it shows, keys reach it.
    if (!m_quorle->X().KeyboardGrabbed())
        Fail("the system menu is open but holds no keyboard grab");
}

void CSoak::CloseMenu()
{
    Note("Escape in the menu");
    Key("Escape");
    if (!WaitUntil([&] { return MenuGone(); }, WM_TIMEOUT))
        Fail("the system menu was still open" + WITHIN + " of Escape");
    ExpectRunning("Escape closed the system menu");
}

void CSoak::ChooseInMenu(const char* letter, const char* item)
{
    Note(std::string(letter) + " (" + item + ") in the menu");
    Key(letter);
    if (!WaitUntil([&] { return MenuGone(); }, WM_TIMEOUT))
        Fail("the system menu was still open" + WITHIN + " of choosing " + item);
}

void CSoak::MenuNavigation()
{
    OpenMenu();
    // Up and Down move the highlight; Left and Right find no submenu to open or leave. The
    // letters of the disabled items (Minimise, Maximise, and Restore unless the window is
    // maximised) choose nothing.
    const char* keys[] = {"Up", "Down", "Left", "Right", "n", "x", "r"};
    const int last_key = m_model.maximised ? 5 : 6;
    for (int n = Uniform(1, 6); n > 0; --n)
    {
        const char* key = keys[Uniform(0, last_key)];
        Note(std::string(key) + " in the menu");
        Key(key);
    }
    if (!MenuOpen())
        Fail("the system menu closed before Escape");
    CloseMenu();
}

void CSoak::About()
{
    OpenMenu();
    ChooseInMenu("a", "About");
    WINDOW_ID about = 0;
    try
    {
        about = m_quorle->X().WaitForTitle(ABOUT_TITLE, WM_TIMEOUT,
                                           [&] { return !m_quorle->Running(); });
    }
    catch (const std::exception& e)
    {
        Fail(std::string("the About box did not open: ") + e.what());
    }
    ++m_result.about_boxes;
    m_quorle->X().Focus(about);
    const int way = Uniform(0, 3);
    int origin_x = 0, origin_y = 0;
    m_desktop->Origin(about, &origin_x, &origin_y);
    const bool ok_on_screen = origin_x + ABOUT_OK.x >= 0 && origin_y + ABOUT_OK.y >= 0 &&
                              origin_x + ABOUT_OK.x + ABOUT_OK.width <= m_desktop->ScreenWidth() &&
                              origin_y + ABOUT_OK.y + ABOUT_OK.height <= m_desktop->ScreenHeight();
    if (way == 0 && ok_on_screen)
    {
        Note("click OK in the About box");
        m_quorle->X().Click(about, ABOUT_OK.x + ABOUT_OK.width / 2,
                            ABOUT_OK.y + ABOUT_OK.height / 2);
        CountEvent();
    }
    else if (way == 1)
    {
        Note("close box of the About box");
        m_quorle->X().SendCloseBox(about);
        CountEvent();
    }
    else
    {
        const char* key = way == 2 ? "Escape" : "Return";
        Note(std::string(key) + " in the About box");
        Key(key);
    }
    if (!WaitUntil([&] { return !m_quorle->X().IsShown(about); }, WM_TIMEOUT))
        Fail("the About box did not close" + WITHIN);
    ExpectRunning("the About box closed");
    // Its frame stays on the screen, over the dialog, until the manager has seen it go.
    SyncWithManager("the About box closed");
}

// The dialog has no minimise or maximise box, so its system menu offers neither: a user
// minimises, maximises and restores it through the window manager.
void CSoak::Minimise()
{
    Note("minimise from the task bar");
    m_desktop->Iconify(m_quorle->MainWindow());
    CountEvent();
    SyncWithManager(m_history.back());
    if (m_quorle->X().IsShown(m_quorle->MainWindow()))
        Fail("the window manager did not minimise the window");
    m_model.minimised = true;
    ++m_result.minimised;
}

void CSoak::Restore()
{
    if (m_model.minimised)
    {
        Note("restore from the task bar");
        m_desktop->Activate(m_quorle->MainWindow());
        CountEvent();
        SyncWithManager(m_history.back());
        if (!m_quorle->X().IsShown(m_quorle->MainWindow()))
            Fail("the window manager did not bring the window back from minimised");
        m_model.minimised = false;
        return;
    }
    Note("restore from the title bar");
    m_desktop->SetMaximised(m_quorle->MainWindow(), false);
    CountEvent();
    SyncWithManager(m_history.back());
    if (m_desktop->Maximised(m_quorle->MainWindow()))
        Fail("the window manager left the window maximised");
    m_model.maximised = false;
}

void CSoak::Maximise()
{
    Note("maximise from the title bar");
    m_desktop->SetMaximised(m_quorle->MainWindow(), true);
    CountEvent();
    SyncWithManager(m_history.back());
    if (!m_desktop->Maximised(m_quorle->MainWindow()))
        Fail("the window manager did not maximise the window");
    m_model.maximised = true;
    ++m_result.maximised;
}

void CSoak::CheckPicture()
{
    if (m_model.minimised)
        return;
    Note("picture check at " + std::to_string(m_model.width) + " x " +
         std::to_string(m_model.height));
    const FRAME_CONTENT content = m_result.renders > 0 ? FRAME_SPHERE : FRAME_GRADIENT;
    if (ClientOnScreen())
    {
        try
        {
            m_quorle->WaitForImage(content);
        }
        catch (const std::exception& e)
        {
            Fail(e.what());
        }
    }
    else
    {
        // Partly beyond the screen: the part it shows, right of the buttons.
        int x0 = 0, y0 = 0;
        m_desktop->Origin(m_quorle->MainWindow(), &x0, &y0);
        IMAGE_DIFF diff;
        if (!WaitUntil(
                [&]
                {
                    diff = CheckVisiblePart(m_desktop->CaptureScreen(), x0, y0, m_model.width,
                                            m_model.height, content, m_quorle->Face());
                    return diff.empty();
                },
                IMAGE_TIMEOUT, milliseconds(20)))
            Fail(diff.first);
    }
    ++m_result.picture_checks;
}

void CSoak::Step()
{
    if (m_model.minimised)
    {
        // Nothing of the dialog can be reached until it is back.
        Restore();
        return;
    }
    const int choice = Uniform(0, 99);
    if (choice < 45)
        PressKey();
    else if (choice < 57 && RenderReachable())
        ClickRender();
    else if (choice < 77 && !m_model.maximised)
        Resize();
    else if (choice < 85)
        MenuNavigation();
    else if (choice < 88)
        About();
    else if (choice < 90)
        Minimise();
    else if (choice < 92 && !m_model.maximised)
        Maximise();
    else if (choice < 96 && m_model.maximised)
        Restore();
    else
        PressKey();
}

SOAK_RESULT CSoak::Run()
{
    const auto start = std::chrono::steady_clock::now();
    m_server = std::make_unique<CXvfbServer>();
    m_server->Start();
    const std::string display = m_server->DisplayName();
    m_openbox = std::make_unique<COpenbox>();
    m_openbox->Start(display, m_options.openbox_config, WINDOW_TIMEOUT);
    m_desktop = std::make_unique<CDesktop>(display);
    std::fprintf(m_log, "soak: seed %llu, %d events within %lld s, quorle %s on %s under openbox\n",
                 static_cast<unsigned long long>(m_options.seed), m_options.events,
                 static_cast<long long>(m_options.time_limit.count()), m_options.program.c_str(),
                 display.c_str());
    std::fflush(m_log);

    // glibc raises its mmap threshold to the size of each large block freed, and then keeps
    // freed blocks below it: pinned at its default, a freed surface goes back to the system
    // and RssAnon shows what quorle holds rather than what the allocator keeps for later.
    m_quorle = std::make_unique<CQuorleSession>(display, m_options.program,
                                                ENVIRONMENT{{"MALLOC_MMAP_THRESHOLD_", "131072"}});
    m_manager_popups = m_quorle->X().Popups();
    try
    {
        m_quorle->WaitForImage(FRAME_GRADIENT);
        // Once each before the first measure, for what is allocated once for the whole run:
        // the menu's bold font, the About box's glyphs, and whatever the toolkit sizes to the
        // largest window it has drawn.
        MenuNavigation();
        About();
        Note("resize to the largest size");
        m_desktop->RequestSize(m_quorle->MainWindow(), MAX_SIDE, MAX_SIDE);
        CountEvent();
        SyncWithManager(m_history.back());
        ++m_result.resizes;
        m_result.largest_side = std::max({m_result.largest_side, m_model.width, m_model.height});
        CheckPicture();
        Note("resize to the first size");
        m_desktop->RequestSize(m_quorle->MainWindow(), START_CLIENT_WIDTH, START_CLIENT_HEIGHT);
        CountEvent();
        SyncWithManager(m_history.back());
        Note("click Render");
        m_quorle->Click(RENDER_BUTTON_DLU);
        CountEvent();
        m_quorle->WaitForImage(FRAME_SPHERE);
    }
    catch (const CSoakFailure&)
    {
        throw;
    }
    catch (const std::exception& e)
    {
        Fail(std::string("the first Render: ") + e.what());
    }
    m_model.focus = BUTTON_RENDER;
    ++m_result.renders;
    const PROCESS_MEMORY first = ReadProcessMemory(m_quorle->Pid());
    m_result.rss_after_first_render_kb = first.resident_kb;
    m_result.anonymous_after_first_render_kb = first.anonymous_kb;

    const CDeadline deadline(m_options.time_limit);
    while (m_result.events < m_options.events)
    {
        if (deadline.Expired())
            Fail("only " + std::to_string(m_result.events) + " events within " +
                 std::to_string(m_options.time_limit.count()) + " s");
        try
        {
            Step();
        }
        catch (const CSoakFailure&)
        {
            throw;
        }
        catch (const std::exception& e)
        {
            // The harness's own X calls failing: a window gone that should be there.
            Fail(e.what());
        }
        ExpectRunning(m_history.empty() ? "start" : m_history.back().c_str());
        if (m_result.events >= m_next_check)
        {
            CheckPicture();
            m_next_check += CHECK_EVERY;
        }
    }

    // Back to the first Render's state: the same size, the picture, the same memory.
    if (m_model.minimised)
        Restore();
    if (m_model.maximised)
        Restore();
    CheckPicture();
    Note("resize to the first size");
    m_desktop->RequestSize(m_quorle->MainWindow(), START_CLIENT_WIDTH, START_CLIENT_HEIGHT);
    SyncWithManager(m_history.back());
    if (m_model.width != START_CLIENT_WIDTH || m_model.height != START_CLIENT_HEIGHT)
        Fail("the window did not return to its first size");
    CheckPicture();
    const PROCESS_MEMORY memory = ReadProcessMemory(m_quorle->Pid());
    m_result.rss_at_end_kb = memory.resident_kb;
    m_result.anonymous_at_end_kb = memory.anonymous_kb;
    m_result.peak_rss_kb = memory.peak_kb;
    m_result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    FocusMain();
    Note("Escape");
    m_quorle->X().Key("Escape");
    int status = 0;
    try
    {
        status = m_quorle->WaitExit();
    }
    catch (const std::exception& e)
    {
        Fail(e.what());
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("Escape ended quorle but it " + CChildProcess::DescribeStatus(status));
    const std::string output = m_quorle->Output();
    if (!output.empty())
        Fail("quorle wrote to its output:\n" + output);
    if (m_options.rss_tolerance >= 0 &&
        m_result.anonymous_at_end_kb >
            m_result.anonymous_after_first_render_kb * (1.0 + m_options.rss_tolerance))
        Fail("RssAnon (heap and stacks) grew from " +
             std::to_string(m_result.anonymous_after_first_render_kb) +
             " kB after the first Render to " + std::to_string(m_result.anonymous_at_end_kb) +
             " kB at the end (VmRSS " + std::to_string(m_result.rss_after_first_render_kb) +
             " to " + std::to_string(m_result.rss_at_end_kb) + " kB)");
    if (!m_openbox->Running())
        Fail("openbox ended during the run; its output:\n" + m_openbox->Output());
    return m_result;
}
} // namespace

SOAK_RESULT RunSoak(const SOAK_OPTIONS& options, std::FILE* log)
{
    CSoak soak(options, log);
    return soak.Run();
}
