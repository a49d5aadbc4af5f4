// Dialogs through the headless port: templates, a Windows dialog's keyboard, the system menu,
// modal runs and painting into the client surface.
#include "fresh_headless_port.h"
#include "program_resources.h"
#include "res_records.h"
#include "ui/application.h"
#include "ui/modal_dialog.h"
#include "ui/window_styles.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The program's own templates serve as fixtures: 102 is sizable with OK (default),
// Cancel and a button 1000; 100 is a fixed-size box with an icon, two texts and OK.
constexpr int SIZABLE_TEMPLATE = 102;
constexpr int FIXED_TEMPLATE = 100;
constexpr int EXTRA_BUTTON = 1000;

std::function<void()> g_body;

int g_help_requests = 0;

class CTestApp : public CApplication
{
public:
    bool InitInstance() override
    {
        g_body();
        return false;
    }

protected:
    void OnHelpRequest() { ++g_help_requests; }

    MESSAGE_MAP_DECLARE()
};

MESSAGE_MAP_BEGIN(CTestApp, CApplication)
ON_COMMAND_ID(ID_HELP, &CTestApp::OnHelpRequest)
MESSAGE_MAP_END()

CTestApp g_app;

// Records what the dialog did; the extra button opens a second dialog when asked to.
class CProbeDialog : public CModalDialog
{
public:
    explicit CProbeDialog(int template_id = SIZABLE_TEMPLATE) : CModalDialog(template_id) {}

    std::vector<std::string> m_log;
    bool m_extra_opens_fixed = false;
    // False: initialisation keeps the focus off every button.
    bool m_default_focus = true;
    // Run at the end of initialisation; the inner one by the dialog the extra button opens.
    std::function<void(CProbeDialog&)> m_on_init;
    std::function<void(CProbeDialog&)> m_inner_on_init;

protected:
    bool OnInitDialog() override
    {
        const bool default_focus = CModalDialog::OnInitDialog();
        if (m_on_init)
            m_on_init(*this);
        return default_focus && m_default_focus;
    }
    void OnExtra()
    {
        m_log.push_back("extra");
        if (m_extra_opens_fixed)
        {
            CProbeDialog inner(FIXED_TEMPLATE);
            inner.m_on_init = m_inner_on_init;
            m_log.push_back("inner " + std::to_string(inner.RunModal()));
        }
    }
    void OnOK() override
    {
        m_log.push_back("ok");
        CModalDialog::OnOK();
    }
    void OnCancel() override
    {
        m_log.push_back("cancel");
        CModalDialog::OnCancel();
    }
    MSG_RESULT OnSysColorChange(MSG_WPARAM, MSG_LPARAM)
    {
        m_log.push_back("colours");
        return 0;
    }

    MESSAGE_MAP_DECLARE()
};

MESSAGE_MAP_BEGIN(CProbeDialog, CModalDialog)
ON_BUTTON_CLICKED(EXTRA_BUTTON, &CProbeDialog::OnExtra)
ON_MSG(WM_SYSCOLORCHANGE, &CProbeDialog::OnSysColorChange)
MESSAGE_MAP_END()

CHeadlessWindow* Top()
{
    return Port().TopWindow();
}

class DialogTest : public FreshHeadlessPortTest
{
protected:
    // Runs `body` as the application's start-up; `steps` play one per wait for events.
    int Run(std::function<void()> body, std::vector<std::function<void()>> steps)
    {
        g_body = std::move(body);
        return RunScripted(g_app, m_resources, "uitest", std::move(steps));
    }

    // Runs a probe dialog over the steps; returns its result and what it did.
    std::pair<int, std::vector<std::string>> RunProbe(std::vector<std::function<void()>> steps,
                                                      int template_id = SIZABLE_TEMPLATE,
                                                      bool default_focus = true)
    {
        int result = 0;
        std::vector<std::string> log;
        Run(
            [&]
            {
                CProbeDialog dialog(template_id);
                dialog.m_default_focus = default_focus;
                result = dialog.RunModal();
                log = dialog.m_log;
            },
            std::move(steps));
        return {result, log};
    }

    // The resource image the runs start with; a test may give templates of its own.
    std::span<const std::uint8_t> m_resources = ProgramResourceImage();
};

std::function<void()> Key(PORT_KEY key, bool shift = false, bool alt = false)
{
    return [=] { Top()->UserKey(key, shift, alt); };
}

TEST_F(DialogTest, TemplateBecomesWindowInPixelsOfTheDialogFont)
{
    const PORT_WINDOW_DESC* desc = nullptr;
    RunProbe({[&]
              {
                  desc = &Top()->Desc();
                  EXPECT_EQ(desc->caption, "quorle");
                  // The resource script's LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT.
                  EXPECT_EQ(desc->language, "ja_JP");
                  EXPECT_EQ(desc->client_width, 571);
                  EXPECT_EQ(desc->client_height, 444);
                  EXPECT_TRUE(desc->resizable);
                  EXPECT_TRUE(desc->show_in_taskbar);
                  EXPECT_EQ(desc->font.face, "ＭＳ Ｐゴシック");
                  EXPECT_EQ(desc->font.point_size, 9);
                  EXPECT_EQ(desc->font.pixel_size, 12);
                  ASSERT_EQ(desc->controls.size(), 3u);
                  EXPECT_EQ(desc->controls[0].id, IDOK);
                  EXPECT_EQ(desc->controls[0].rect, (RECTANGLE{12, 11, 100, 34}));
                  EXPECT_EQ(desc->controls[1].text, "ｷｬﾝｾﾙ");
                  EXPECT_EQ(desc->controls[2].rect, (RECTANGLE{12, 80, 101, 126}));
                  EXPECT_TRUE(Top()->Shown());
                  // The first tab stop has the focus; the default button is OK.
                  EXPECT_EQ(Top()->FocusId(), IDOK);
                  EXPECT_EQ(Top()->DefaultId(), IDOK);
              },
              Key(KEY_ESCAPE)});
    ASSERT_EQ(Port().FontsMeasured().size(), 1u);
}

// An icon control that shows the icon of the program's main window, as the About box's does,
// is named for the program; any other icon stays unnamed.
TEST_F(DialogTest, IconShowingTheMainWindowsIconIsNamedForTheProgram)
{
    for (const bool main_shows_it : {true, false})
    {
        SCOPED_TRACE(main_shows_it ? "the main window shows the icon" : "it shows none");
        FreshPort();
        std::vector<std::string> icon_names;
        Run(
            [&]
            {
                CProbeDialog dialog;
                dialog.m_extra_opens_fixed = true;
                dialog.m_on_init = [&](CProbeDialog& self)
                {
                    if (main_shows_it)
                        self.SetIcon(g_app.LoadIcon(128), true);
                };
                dialog.m_inner_on_init = [&](CProbeDialog& self)
                {
                    for (const PORT_CONTROL& control : Top()->Desc().controls)
                        if (control.kind == CONTROL_ICON)
                            icon_names.push_back(control.text);
                    self.EndDialog(IDOK);
                };
                g_app.m_pMainWindow = &dialog;
                dialog.RunModal();
            },
            {[&] { Top()->UserClick(EXTRA_BUTTON); }, Key(KEY_ESCAPE)});
        ASSERT_FALSE(g_app.AppName().empty());
        EXPECT_EQ(icon_names,
                  std::vector<std::string>{main_shows_it ? g_app.AppName() : std::string()});
    }
}

TEST_F(DialogTest, DialogScalesWithTheFont)
{
    // A font with base units 8 × 16 (as at a higher resolution).
    Port().SetFontMetrics({16, 390, 16});
    RunProbe({[&]
              {
                  EXPECT_EQ(Top()->Desc().client_width, 652);
                  EXPECT_EQ(Top()->Desc().client_height, 546);
                  EXPECT_EQ(Top()->Desc().font.pixel_size, 16);
              },
              Key(KEY_ESCAPE)});
}

// IPA P Gothic at 12 and 18 pixels (9 points at 96 and 144 DPI), as Wine measures it.
constexpr PORT_FONT_METRICS FONT_AT_96_DPI = {12, 368, 13};  // base units 7 × 13
constexpr PORT_FONT_METRICS FONT_AT_144_DPI = {18, 556, 20}; // base units 11 × 20

// The port has moved the dialog to a monitor of another resolution: the font is measured at
// it, the controls follow the new base units, and back again.
TEST_F(DialogTest, ChangeOfResolutionLaysTheDialogOutAgain)
{
    const auto rects = []
    {
        std::vector<RECTANGLE> r;
        for (const PORT_CONTROL& control : Top()->Desc().controls)
            r.push_back(control.rect);
        return r;
    };
    const std::vector<RECTANGLE> at_96_dpi = {
        {12, 11, 100, 34}, {12, 46, 100, 69}, {12, 80, 101, 126}};
    Run(
        [&]
        {
            CProbeDialog dialog;
            Port().Post(
                [&]
                {
                    EXPECT_EQ(dialog.GetDpi(), 96);
                    EXPECT_EQ(rects(), at_96_dpi);
                    Port().SetFontMetrics(FONT_AT_144_DPI);
                    // The size the platform suggests, which need not be the template's.
                    Top()->UserChangeDpi(144, 857, 666);
                    EXPECT_EQ(dialog.GetDpi(), 144);
                    EXPECT_EQ(Port().FontsMeasured().back().dpi, 144);
                    EXPECT_EQ(Top()->Desc().font.pixel_size, 18);
                    EXPECT_EQ(rects(),
                              (std::vector<RECTANGLE>{
                                  {19, 18, 157, 53}, {19, 70, 157, 105}, {19, 123, 159, 193}}));
                    EXPECT_EQ(Top()->Screen().Width(), 857);
                    EXPECT_EQ(Top()->Screen().Height(), 666);
                });
            Port().Post(
                [&]
                {
                    Port().SetFontMetrics(FONT_AT_96_DPI);
                    Top()->UserChangeDpi(96, 571, 444);
                    EXPECT_EQ(dialog.GetDpi(), 96);
                    EXPECT_EQ(Top()->Desc().font.pixel_size, 12);
                    EXPECT_EQ(rects(), at_96_dpi);
                });
            Port().Post([] { Top()->UserKey(KEY_ESCAPE); });
            dialog.RunModal();
        },
        {});
}

struct KEY_CASE
{
    const char* what;
    std::vector<std::function<void()>> steps;
    int result;
    std::vector<std::string> log;
};

TEST_F(DialogTest, KeyboardActsAsInAWindowsDialog)
{
    const std::function<void()> close = Key(KEY_ESCAPE);
    const KEY_CASE cases[] = {
        {"Enter presses the focused default", {Key(KEY_ENTER)}, IDOK, {"ok"}},
        {"Escape is Cancel", {Key(KEY_ESCAPE)}, IDCANCEL, {"cancel"}},
        {"Tab then Enter presses the next button",
         {Key(KEY_TAB), Key(KEY_ENTER)},
         IDCANCEL,
         {"cancel"}},
        {"Space presses the focused button",
         {Key(KEY_TAB), Key(KEY_TAB), Key(KEY_SPACE), close},
         IDCANCEL,
         {"extra", "cancel"}},
        {"Shift+Tab wraps backwards",
         {Key(KEY_TAB, true), Key(KEY_ENTER), close},
         IDCANCEL,
         {"extra", "cancel"}},
        {"Tab wraps forwards",
         {Key(KEY_TAB), Key(KEY_TAB), Key(KEY_TAB), Key(KEY_ENTER)},
         IDOK,
         {"ok"}},
        {"arrows move within the group",
         {Key(KEY_DOWN), Key(KEY_DOWN), Key(KEY_SPACE), close},
         IDCANCEL,
         {"extra", "cancel"}},
        {"Up wraps within the group",
         {Key(KEY_UP), Key(KEY_SPACE), close},
         IDCANCEL,
         {"extra", "cancel"}},
        {"letters do nothing", {[] { Top()->UserCharacter(U'x'); }, Key(KEY_ENTER)}, IDOK, {"ok"}},
        {"Alt+F4 closes as Cancel", {Key(KEY_F4, false, true)}, IDCANCEL, {"cancel"}},
        {"the close box is Cancel", {[] { Top()->UserClose(); }}, IDCANCEL, {"cancel"}},
        {"a click gives focus, so Enter presses it again",
         {[] { Top()->UserClick(EXTRA_BUTTON); }, Key(KEY_ENTER), close},
         IDCANCEL,
         {"extra", "extra", "cancel"}},
    };
    for (const KEY_CASE& c : cases)
    {
        FreshPort();
        const auto [result, log] = RunProbe(c.steps);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
    }
}

// A focus move the platform reports (an assistive tool asking for it) becomes the dialog's
// focus where a button can take it; the port is told where the focus is either way.
TEST_F(DialogTest, FocusMovedByThePlatformIsTheDialogsFocus)
{
    const auto focus = [](int id) { return [id] { Top()->UserFocus(id); }; };
    const auto expect_focus = [](int id) { return [id] { EXPECT_EQ(Top()->FocusId(), id); }; };
    const std::function<void()> close = Key(KEY_ESCAPE);
    const KEY_CASE cases[] = {
        {"to another button, which Enter then presses",
         {focus(EXTRA_BUTTON), expect_focus(EXTRA_BUTTON), Key(KEY_ENTER), close},
         IDCANCEL,
         {"extra", "cancel"}},
        {"to no control: the focus stays",
         {focus(4321), expect_focus(IDOK), Key(KEY_ENTER)},
         IDOK,
         {"ok"}},
    };
    for (const KEY_CASE& c : cases)
    {
        FreshPort();
        const auto [result, log] = RunProbe(c.steps);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
    }
}

// Every arrow from every button of the program's two dialogs, as a Windows dialog moves it:
// the render dialog's three buttons carry no WS_GROUP, so they are one group from the first
// control, and the arrows go round it; the About box's OK is a group of its own, so no arrow
// moves its focus. The default follows the focus.
TEST_F(DialogTest, ArrowsMoveTheFocusWithinTheGroupAsInAWindowsDialog)
{
    struct ARROW_CASE
    {
        int template_id;
        int from;
        PORT_KEY key;
        int to;
    };
    const ARROW_CASE cases[] = {
        {SIZABLE_TEMPLATE, IDOK, KEY_DOWN, IDCANCEL},
        {SIZABLE_TEMPLATE, IDOK, KEY_RIGHT, IDCANCEL},
        {SIZABLE_TEMPLATE, IDOK, KEY_UP, EXTRA_BUTTON},
        {SIZABLE_TEMPLATE, IDOK, KEY_LEFT, EXTRA_BUTTON},
        {SIZABLE_TEMPLATE, IDCANCEL, KEY_DOWN, EXTRA_BUTTON},
        {SIZABLE_TEMPLATE, IDCANCEL, KEY_RIGHT, EXTRA_BUTTON},
        {SIZABLE_TEMPLATE, IDCANCEL, KEY_UP, IDOK},
        {SIZABLE_TEMPLATE, IDCANCEL, KEY_LEFT, IDOK},
        {SIZABLE_TEMPLATE, EXTRA_BUTTON, KEY_DOWN, IDOK},
        {SIZABLE_TEMPLATE, EXTRA_BUTTON, KEY_RIGHT, IDOK},
        {SIZABLE_TEMPLATE, EXTRA_BUTTON, KEY_UP, IDCANCEL},
        {SIZABLE_TEMPLATE, EXTRA_BUTTON, KEY_LEFT, IDCANCEL},
        {FIXED_TEMPLATE, IDOK, KEY_DOWN, IDOK},
        {FIXED_TEMPLATE, IDOK, KEY_RIGHT, IDOK},
        {FIXED_TEMPLATE, IDOK, KEY_UP, IDOK},
        {FIXED_TEMPLATE, IDOK, KEY_LEFT, IDOK},
    };
    for (const ARROW_CASE& c : cases)
    {
        const char* const key = c.key == KEY_DOWN    ? "Down"
                                : c.key == KEY_RIGHT ? "Right"
                                : c.key == KEY_UP    ? "Up"
                                                     : "Left";
        SCOPED_TRACE("template " + std::to_string(c.template_id) + ": " + key + " from " +
                     std::to_string(c.from));
        FreshPort();
        RunProbe({[&]
                  {
                      Top()->UserFocus(c.from);
                      ASSERT_EQ(Top()->FocusId(), c.from);
                      Top()->UserKey(c.key);
                      EXPECT_EQ(Top()->FocusId(), c.to);
                      EXPECT_EQ(Top()->DefaultId(), c.to);
                  },
                  Key(KEY_ESCAPE)},
                 c.template_id);
    }
}

// While the About box is open its owner is disabled: a focus move the platform reports there
// (an assistive tool's) moves neither its focus nor its default, so once the box has closed
// Enter presses the button it pressed before.
TEST_F(DialogTest, DisabledDialogKeepsItsFocusWhenThePlatformMovesIt)
{
    int result = 0;
    std::vector<std::string> log;
    CHeadlessWindow* owner = nullptr;
    Run(
        [&]
        {
            CProbeDialog dialog;
            dialog.m_extra_opens_fixed = true;
            g_app.m_pMainWindow = &dialog;
            result = dialog.RunModal();
            log = dialog.m_log;
        },
        {[&]
         {
             owner = Top();
             owner->UserClick(EXTRA_BUTTON);
         },
         [&]
         {
             ASSERT_EQ(Port().Windows().size(), 2u);
             ASSERT_FALSE(owner->Enabled());
             for (const int id : {IDOK, IDCANCEL})
             {
                 owner->UserFocus(id);
                 EXPECT_EQ(owner->FocusId(), EXTRA_BUTTON) << "moved to " << id;
                 EXPECT_EQ(owner->DefaultId(), EXTRA_BUTTON) << "moved to " << id;
             }
         },
         Key(KEY_ENTER),
         [&]
         {
             ASSERT_EQ(Top(), owner);
             owner->UserKey(KEY_ENTER);
         },
         Key(KEY_ENTER), Key(KEY_ESCAPE)});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(log, (std::vector<std::string>{"extra", "inner 1", "extra", "inner 1", "cancel"}));
}

// A plain template of push buttons, one below the other, in the order given.
struct TEMPLATE_BUTTON
{
    int id;
    unsigned style; // BS_PUSHBUTTON or BS_DEFPUSHBUTTON, WS_TABSTOP, WS_GROUP
};

std::vector<std::uint8_t> ButtonsTemplate(const std::vector<TEMPLATE_BUTTON>& buttons)
{
    const auto append_text = [](std::vector<std::uint8_t>* bytes, const std::string& ascii)
    { AppendUtf16z(bytes, std::vector<std::uint16_t>(ascii.begin(), ascii.end())); };
    std::vector<std::uint8_t> t;
    AppendU32(&t, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
    AppendU32(&t, 0);
    AppendU16(&t, static_cast<std::uint16_t>(buttons.size()));
    for (std::uint16_t v : {0, 0, 200, 100})
        AppendU16(&t, v);
    AppendU16(&t, 0); // no menu
    AppendU16(&t, 0); // the dialog manager's class
    append_text(&t, "probe");
    AppendU16(&t, 9);
    append_text(&t, "MS Shell Dlg");
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        t.resize((t.size() + 3) / 4 * 4, 0);
        AppendU32(&t, WS_CHILD | WS_VISIBLE | buttons[i].style);
        AppendU32(&t, 0);
        for (int v : {7, 7 + 21 * static_cast<int>(i), 50, 14})
            AppendU16(&t, static_cast<std::uint16_t>(v));
        AppendU16(&t, static_cast<std::uint16_t>(buttons[i].id));
        AppendU16(&t, 0xFFFF);
        AppendU16(&t, CONTROL_CLASS_BUTTON);
        append_text(&t, "button " + std::to_string(buttons[i].id));
        AppendU16(&t, 0); // no creation data
    }
    return t;
}

constexpr int NO_DEFAULT_TEMPLATE = 201; // push buttons only, the extra one first
constexpr int NO_TAB_STOP_TEMPLATE = 202;
constexpr int EXTRA_ONLY_TEMPLATE = 203; // neither OK nor Cancel

struct TEMPLATE_KEY_CASE
{
    const char* what;
    int template_id;
    bool default_focus;
    std::vector<std::function<void()>> steps;
    int result;
    std::vector<std::string> log;
};

// Templates unlike the program's: Enter presses the focused button, else the default one,
// else OK, whether or not there is an OK button; Escape is Cancel; Tab goes through the tab
// stops, starting at either end when no button has the focus.
TEST_F(DialogTest, KeyboardActsAsInAWindowsDialogWhateverTheTemplate)
{
    const std::vector<std::uint8_t> image = MakeRes({
        MakeRecord(RESOURCE_TYPE_DIALOG, NO_DEFAULT_TEMPLATE,
                   ButtonsTemplate({{EXTRA_BUTTON, BS_PUSHBUTTON | WS_TABSTOP},
                                    {IDOK, BS_PUSHBUTTON | WS_TABSTOP},
                                    {IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP}})),
        MakeRecord(RESOURCE_TYPE_DIALOG, NO_TAB_STOP_TEMPLATE,
                   ButtonsTemplate({{IDOK, BS_PUSHBUTTON},
                                    {IDCANCEL, BS_PUSHBUTTON},
                                    {EXTRA_BUTTON, BS_DEFPUSHBUTTON}})),
        MakeRecord(RESOURCE_TYPE_DIALOG, EXTRA_ONLY_TEMPLATE,
                   ButtonsTemplate({{EXTRA_BUTTON, BS_PUSHBUTTON | WS_TABSTOP}})),
    });
    const auto focus_is = [](int id) { return [id] { EXPECT_EQ(Top()->FocusId(), id); }; };
    const std::function<void()> close = Key(KEY_ESCAPE);
    const TEMPLATE_KEY_CASE cases[] = {
        {"no default button: the first tab stop has the focus and takes Enter",
         NO_DEFAULT_TEMPLATE,
         true,
         {focus_is(EXTRA_BUTTON), Key(KEY_ENTER), close},
         IDCANCEL,
         {"extra", "cancel"}},
        {"no default button, no focus: Enter is OK",
         NO_DEFAULT_TEMPLATE,
         false,
         {focus_is(0), Key(KEY_ENTER)},
         IDOK,
         {"ok"}},
        {"no focus: Space presses nothing",
         NO_DEFAULT_TEMPLATE,
         false,
         {Key(KEY_SPACE), close},
         IDCANCEL,
         {"cancel"}},
        {"no focus: Tab goes to the first tab stop",
         NO_DEFAULT_TEMPLATE,
         false,
         {Key(KEY_TAB), focus_is(EXTRA_BUTTON), Key(KEY_ENTER), close},
         IDCANCEL,
         {"extra", "cancel"}},
        {"no focus: Shift+Tab goes to the last",
         NO_DEFAULT_TEMPLATE,
         false,
         {Key(KEY_TAB, true), focus_is(IDCANCEL), Key(KEY_ENTER)},
         IDCANCEL,
         {"cancel"}},
        {"no tab stop: no button has the focus and Enter presses the default",
         NO_TAB_STOP_TEMPLATE,
         true,
         {focus_is(0), Key(KEY_ENTER), close},
         IDCANCEL,
         {"extra", "cancel"}},
        {"no tab stop: Tab and Shift+Tab find nothing to focus",
         NO_TAB_STOP_TEMPLATE,
         true,
         {Key(KEY_TAB), Key(KEY_TAB, true), focus_is(0), Key(KEY_SPACE), Key(KEY_ENTER), close},
         IDCANCEL,
         {"extra", "cancel"}},
        {"no Cancel button: Escape still cancels",
         EXTRA_ONLY_TEMPLATE,
         true,
         {close},
         IDCANCEL,
         {"cancel"}},
        {"no OK button, no focus: Enter still is OK",
         EXTRA_ONLY_TEMPLATE,
         false,
         {Key(KEY_ENTER)},
         IDOK,
         {"ok"}},
    };
    m_resources = image;
    for (const TEMPLATE_KEY_CASE& c : cases)
    {
        FreshPort();
        const auto [result, log] = RunProbe(c.steps, c.template_id, c.default_focus);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
    }
}

TEST_F(DialogTest, FocusedButtonShowsAsDefault)
{
    RunProbe({Key(KEY_TAB),
              [&]
              {
                  EXPECT_EQ(Top()->FocusId(), IDCANCEL);
                  EXPECT_EQ(Top()->DefaultId(), IDCANCEL);
              },
              Key(KEY_ESCAPE)});
}

std::vector<std::pair<int, bool>> MenuIdsAndStates(const std::vector<PORT_MENU_ITEM>& items)
{
    std::vector<std::pair<int, bool>> out;
    for (const PORT_MENU_ITEM& item : items)
        out.emplace_back(item.separator ? -1 : item.id, item.enabled);
    return out;
}

TEST_F(DialogTest, SystemMenuFollowsTheWindowStyles)
{
    RunProbe({[] { Top()->UserContextClick(200, 100); },
              [&]
              {
                  // Sizable without minimise or maximise boxes.
                  const std::vector<std::pair<int, bool>> expected = {
                      {SC_RESTORE, false},  {SC_MOVE, true}, {SC_SIZE, true}, {SC_MINIMIZE, false},
                      {SC_MAXIMIZE, false}, {-1, true},      {SC_CLOSE, true}};
                  EXPECT_EQ(MenuIdsAndStates(Port().LastMenu()), expected);
                  EXPECT_EQ(Port().LastMenuX(), 200);
                  EXPECT_EQ(Port().LastMenuY(), 100);
                  EXPECT_EQ(MenuIdsAndStates(Top()->SystemMenu()), expected);
              },
              Key(KEY_ESCAPE)});
    FreshPort();
    RunProbe({Key(KEY_SPACE, false, true),
              [&]
              {
                  const std::vector<std::pair<int, bool>> expected = {
                      {SC_MOVE, true}, {-1, true}, {SC_CLOSE, true}};
                  EXPECT_EQ(MenuIdsAndStates(Port().LastMenu()), expected);
              },
              Key(KEY_ESCAPE)},
             FIXED_TEMPLATE);
}

// Where the platform cannot move or size the window (GTK without a window manager), Move and
// Size are grey; the port is asked each time the menu opens.
TEST_F(DialogTest, SystemMenuGreysMoveAndSizeWhileThePlatformCannotCarryThemOut)
{
    const auto expect_move_and_size = [](bool enabled)
    {
        return [enabled]
        {
            const std::vector<std::pair<int, bool>> expected = {
                {SC_RESTORE, false},  {SC_MOVE, enabled}, {SC_SIZE, enabled}, {SC_MINIMIZE, false},
                {SC_MAXIMIZE, false}, {-1, true},         {SC_CLOSE, true}};
            EXPECT_EQ(MenuIdsAndStates(Port().LastMenu()), expected);
        };
    };
    RunProbe({[] { Top()->SetCanMoveAndSize(false); }, Key(KEY_SPACE, false, true),
              expect_move_and_size(false), [] { Top()->SetCanMoveAndSize(true); },
              Key(KEY_SPACE, false, true), expect_move_and_size(true), Key(KEY_ESCAPE)});
}

// A window the platform keeps maximised (a tiling compositor's layout) offers no Restore; the
// port is asked each time the menu opens.
TEST_F(DialogTest, SystemMenuGreysRestoreWhileThePlatformWouldNotRestore)
{
    const auto expect_restore = [](bool enabled)
    {
        return [enabled]
        {
            const std::vector<std::pair<int, bool>> expected = {
                {SC_RESTORE, enabled}, {SC_MOVE, false}, {SC_SIZE, false}, {SC_MINIMIZE, false},
                {SC_MAXIMIZE, false},  {-1, true},       {SC_CLOSE, true}};
            EXPECT_EQ(MenuIdsAndStates(Port().LastMenu()), expected);
        };
    };
    RunProbe({[] { Top()->UserMaximise(); }, [] { Top()->SetCanRestore(false); },
              Key(KEY_SPACE, false, true), expect_restore(false),
              [] { Top()->SetCanRestore(true); }, Key(KEY_SPACE, false, true), expect_restore(true),
              Key(KEY_ESCAPE)});
}

TEST_F(DialogTest, SystemMenuOpensFromEveryKeyAndRightClick)
{
    const auto [result, log] =
        RunProbe({Key(KEY_SPACE, false, true), Key(KEY_F10, true), Key(KEY_MENU),
                  [] { Top()->UserContextClick(1, 1); }, [] { EXPECT_EQ(Port().MenusShown(), 4); },
                  [] { Port().AnswerNextMenu(SC_CLOSE); }, Key(KEY_MENU)});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(log, std::vector<std::string>{"cancel"});
}

// Everything a port reports is in device pixels, at any resolution: a right click opens the
// menu at the pointer, not at the point scaled by the resolution.
TEST_F(DialogTest, RightClickOpensTheMenuAtThePointerAtEveryResolution)
{
    for (const int dpi : {96, 120, 144, 168, 192, 288})
    {
        SCOPED_TRACE(std::to_string(dpi) + " DPI");
        FreshPort();
        Port().SetDpi(dpi);
        RunProbe({[] { Top()->UserContextClick(301, 207); },
                  [dpi]
                  {
                      ASSERT_EQ(Top()->Dpi(), dpi);
                      EXPECT_EQ(Port().MenusShown(), 1);
                      EXPECT_EQ(Port().LastMenuX(), 301);
                      EXPECT_EQ(Port().LastMenuY(), 207);
                  },
                  Key(KEY_ESCAPE)});
    }
}

// A dialog does not handle the help command itself: it goes on to the application.
TEST_F(DialogTest, F1AsksTheApplicationForHelp)
{
    g_help_requests = 0;
    const auto [result, log] = RunProbe({Key(KEY_F1), Key(KEY_ENTER)});
    EXPECT_EQ(g_help_requests, 1);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(log, std::vector<std::string>{"ok"});
}

TEST_F(DialogTest, RevertedSystemMenuLosesWhatWasAppended)
{
    Run(
        [&]
        {
            CProbeDialog dialog;
            dialog.m_on_init = [](CProbeDialog& self)
            {
                self.GetSystemMenu(false)->AppendMenu(MF_STRING, 0x0010, "extra");
                EXPECT_EQ(Top()->SystemMenu().back().id, 0x0010);
                EXPECT_EQ(self.GetSystemMenu(true), nullptr);
                EXPECT_EQ(Top()->SystemMenu().back().id, SC_CLOSE);
                EXPECT_EQ(self.GetSystemMenu(false)->Items().size(), 7u);
            };
            dialog.RunModal();
        },
        {Key(KEY_ESCAPE)});
}

// Where the system has a window menu of its own, only its own key opens it, as in a
// Windows dialog.
TEST_F(DialogTest, NativeWindowMenuOpensOnlyAsTheSystemOpensIt)
{
    Port().SetNativeWindowMenu(true);
    RunProbe({Key(KEY_F10, true), Key(KEY_MENU), [] { Top()->UserContextClick(1, 1); },
              [] { EXPECT_EQ(Port().MenusShown(), 0); }, Key(KEY_SPACE, false, true),
              [] { EXPECT_EQ(Port().MenusShown(), 1); }, Key(KEY_ESCAPE)});
}

TEST_F(DialogTest, SystemCommandsAreComparedWithoutTheirLowBits)
{
    // The low four bits of a system command are the system's own.
    const auto [result, log] = RunProbe(
        {[] { Top()->UserSysCommand(SC_MINIMIZE | 2); }, [] { EXPECT_TRUE(Top()->Minimised()); },
         [] { Top()->UserSysCommand(SC_RESTORE | 1); }, [] { EXPECT_FALSE(Top()->Minimised()); },
         [] { Top()->UserSysCommand(SC_CLOSE | 3); }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(log, std::vector<std::string>{"cancel"});
}

// A drag of the caption (SC_MOVE | 2) or a border (SC_SIZE | 1 to 8) is the platform's to
// carry out, as is a command the framework does not know (0xF140, the screen saver's).
TEST_F(DialogTest, MovingSizingAndUnknownCommandsGoToThePlatformWhole)
{
    const std::vector<unsigned> commands = {SC_MOVE | 2, SC_SIZE | 8, SC_MOVE, 0xF140};
    RunProbe({[&]
              {
                  for (unsigned command : commands)
                      Top()->UserSysCommand(command);
                  EXPECT_EQ(Top()->SystemCommands(), commands);
              },
              Key(KEY_ESCAPE)});
}

TEST_F(DialogTest, OwnerTakesNoInputDuringAModalRun)
{
    int result = 0;
    std::vector<std::string> log;
    CHeadlessWindow* owner = nullptr;
    Run(
        [&]
        {
            CProbeDialog dialog;
            dialog.m_extra_opens_fixed = true;
            // A brief run inside the inner one, over the same owner, which it finds disabled
            // and must leave so.
            dialog.m_inner_on_init = [](CProbeDialog&)
            {
                CProbeDialog brief;
                brief.m_on_init = [](CProbeDialog& self) { self.EndDialog(7); };
                brief.RunModal();
            };
            g_app.m_pMainWindow = &dialog;
            result = dialog.RunModal();
            log = dialog.m_log;
        },
        {[&]
         {
             owner = Top();
             owner->UserClick(EXTRA_BUTTON);
         },
         [&]
         {
             ASSERT_EQ(Port().Windows().size(), 2u);
             EXPECT_FALSE(owner->Enabled());
             EXPECT_EQ(Top()->Desc().owner, static_cast<CPortWindow*>(owner));
             // The port passes a disabled window's input on; the framework drops it.
             owner->UserKey(KEY_ESCAPE);
             owner->UserClose();
             owner->UserSysCommand(SC_CLOSE);
             owner->UserClick(IDOK);
             owner->UserContextClick(1, 1);
             EXPECT_EQ(Port().Windows().size(), 2u);
             EXPECT_EQ(Port().MenusShown(), 0);
         },
         Key(KEY_ENTER),
         [&]
         {
             ASSERT_EQ(Port().Windows().size(), 1u);
             EXPECT_TRUE(owner->Enabled());
         },
         Key(KEY_ESCAPE)});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(log, (std::vector<std::string>{"extra", "inner 1", "cancel"}));
}

// A dark theme: no colour of it is one of the standard scheme's.
constexpr PORT_SYSTEM_COLORS DARK_THEME = {
    MakeScreenColor(32, 32, 32), MakeScreenColor(255, 255, 255), MakeScreenColor(0, 128, 0),
    MakeScreenColor(200, 0, 200)};

void ExpectSystemColors(const PORT_SYSTEM_COLORS& colors)
{
    const std::pair<int, SCREEN_COLOR> cases[] = {
        {COLOR_3DFACE, colors.face},
        {COLOR_BTNTEXT, colors.text},
        {COLOR_HIGHLIGHT, colors.highlight},
        {COLOR_WINDOWFRAME, colors.frame},
        {5, 0}, // COLOR_WINDOW, which the framework does not know
    };
    for (const auto& [index, color] : cases)
        EXPECT_EQ(CWindow::GetSysColor(index), color) << "index " << index;
}

TEST_F(DialogTest, SystemColorsAreThePortsAndAChangeRepaintsEveryWindow)
{
    std::vector<std::string> log;
    CHeadlessWindow* owner = nullptr;
    Run(
        [&]
        {
            CProbeDialog dialog;
            dialog.m_extra_opens_fixed = true;
            dialog.RunModal();
            log = dialog.m_log;
        },
        {[&]
         {
             owner = Top();
             ExpectSystemColors(Port().SystemColors());
             EXPECT_EQ(owner->Screen().At(0, 0), Port().SystemColors().face);
             owner->UserClick(EXTRA_BUTTON);
         },
         [&] { Port().ChangeSystemColors(DARK_THEME); },
         [&]
         {
             ExpectSystemColors(DARK_THEME);
             // The disabled owner as well as the dialog on top.
             ASSERT_EQ(Port().Windows().size(), 2u);
             for (const CHeadlessWindow* window : Port().Windows())
                 EXPECT_EQ(window->Screen().At(0, 0), DARK_THEME.face) << window->Desc().caption;
         },
         Key(KEY_ESCAPE),
         [&]
         {
             // A new size is filled with the face as it is now.
             owner->UserResize(800, 600);
             EXPECT_EQ(owner->Screen().At(799, 599), DARK_THEME.face);
         },
         Key(KEY_ESCAPE)});
    EXPECT_EQ(log, (std::vector<std::string>{"extra", "colours", "inner 2", "cancel"}));
}

TEST_F(DialogTest, DialogEndedWhileInitialisingIsNeverShown)
{
    int result = 0;
    Run(
        [&]
        {
            CProbeDialog dialog;
            dialog.m_on_init = [](CProbeDialog& self) { self.EndDialog(7); };
            result = dialog.RunModal();
        },
        {});
    EXPECT_EQ(result, 7);
    EXPECT_EQ(Port().WindowsShown(), 0);
    EXPECT_TRUE(Port().Windows().empty());
}

TEST_F(DialogTest, MissingTemplateIsReportedAndNothingIsShown)
{
    ::testing::internal::CaptureStderr();
    int result = 0;
    Run(
        [&]
        {
            CProbeDialog dialog(9999);
            result = dialog.RunModal();
        },
        {});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -1);
    EXPECT_NE(err.find("9999"), std::string::npos) << err;
    EXPECT_EQ(Port().WindowsShown(), 0);
}

// However the window was maximised, its menu says so, also after it was minimised and
// restored; Restore then makes it normal.
TEST_F(DialogTest, MaximisedWindowShowsInItsMenuAndOutlastsMinimising)
{
    for (const auto& maximise :
         std::vector<std::function<void()>>{
             [] { Top()->UserMaximise(); }, // the title bar's button: the framework hears nothing
             [] { Top()->UserSysCommand(SC_MAXIMIZE); }})
    {
        FreshPort();
        RunProbe({maximise, [] { Top()->UserMinimise(); },
                  [] { Top()->UserSysCommand(SC_RESTORE); }, [] { Top()->UserContextClick(1, 1); },
                  [&]
                  {
                      EXPECT_FALSE(Top()->Minimised());
                      EXPECT_TRUE(Top()->Maximised());
                      const std::vector<std::pair<int, bool>> expected = {
                          {SC_RESTORE, true},   {SC_MOVE, false},     {SC_SIZE, false},
                          {SC_MINIMIZE, false}, {SC_MAXIMIZE, false}, {-1, true},
                          {SC_CLOSE, true}};
                      EXPECT_EQ(MenuIdsAndStates(Port().LastMenu()), expected);
                  },
                  [] { Top()->UserSysCommand(SC_RESTORE); },
                  [] { EXPECT_FALSE(Top()->Maximised()); }, Key(KEY_ESCAPE)});
    }
}

// A dialog that draws a cross through its client area on every paint.
class CCrossDialog : public CModalDialog
{
public:
    CCrossDialog() : CModalDialog(SIZABLE_TEMPLATE) {}

    void DrawOutsideAndInside()
    {
        CDrawContext* dc = GetDC();
        RECTANGLE r;
        GetClientRect(&r);
        // Off every edge: dropped, not written past the surface.
        for (int i = -3; i < 0; ++i)
        {
            dc->SetPixel(i, 5, 0x0000FF);
            dc->SetPixel(5, i, 0x0000FF);
            dc->SetPixel(r.right - i - 1, 5, 0x0000FF);
            dc->SetPixel(5, r.bottom - i - 1, 0x0000FF);
        }
        dc->SetPixel(3, 4, 0x00FF00);
        dc->SetPixel(7, 9, 0x00FF00);
        m_screen_before_release = Port().TopWindow()->Screen().At(3, 4);
        ReleaseDC(dc);
    }

    // Draws a pixel through a context that is not released.
    void HoldContext() { GetDC()->SetPixel(2, 2, 0x00FF00); }

    SCREEN_COLOR m_screen_before_release = 0;
    int m_paints = 0;
    bool m_invalidate_while_painting = false;

protected:
    void OnPaint()
    {
        ++m_paints;
        CPaintContext dc(this);
        RECTANGLE r;
        GetClientRect(&r);
        for (int x = 0; x < r.right; ++x)
            dc.SetPixel(x, r.bottom / 2, 0xFF0000);
        if (m_invalidate_while_painting)
        {
            m_invalidate_while_painting = false;
            Invalidate(false);
        }
    }

    MESSAGE_MAP_DECLARE()
};

MESSAGE_MAP_BEGIN(CCrossDialog, CModalDialog)
ON_MSG_PAINT()
MESSAGE_MAP_END()

TEST_F(DialogTest, ResizeRepaintsTheWholeClientAreaAndPresentsIt)
{
    Run(
        [&]
        {
            CCrossDialog dialog;
            dialog.RunModal();
            EXPECT_EQ(dialog.m_paints, 3);
        },
        {[&]
         {
             const CSurface& screen = Top()->Screen();
             EXPECT_EQ(screen.At(0, 222), 0xFF0000u);
             EXPECT_EQ(screen.At(0, 0), Face());
             Top()->UserResize(300, 41);
         },
         [&]
         {
             const CSurface& screen = Top()->Screen();
             ASSERT_EQ(screen.Width(), 300);
             ASSERT_EQ(screen.Height(), 41);
             for (int x = 0; x < 300; x += 37)
             {
                 EXPECT_EQ(screen.At(x, 20), 0xFF0000u) << x;
                 // The old line at 222 is gone with the old size; 21 was never drawn.
                 EXPECT_EQ(screen.At(x, 21), Face()) << x;
             }
             Top()->UserResize(1, 1);
         },
         [&] { EXPECT_EQ(Top()->Screen().At(0, 0), 0xFF0000u); }, Key(KEY_ESCAPE)});
}

TEST_F(DialogTest, WindowContextClipsToTheClientAndPresentsOnRelease)
{
    Run(
        [&]
        {
            CCrossDialog dialog;
            Port().Post(
                [&]
                {
                    Top()->ClearPresentLog();
                    dialog.DrawOutsideAndInside();
                    // Nothing reaches the screen before the context is released …
                    EXPECT_EQ(dialog.m_screen_before_release, Face());
                    // … then one transfer of the box around what was drawn.
                    ASSERT_EQ(Top()->PresentCount(), 1);
                    EXPECT_EQ(Top()->PresentedRects()[0], (RECTANGLE{3, 4, 8, 10}));
                    EXPECT_EQ(Top()->Screen().At(3, 4), 0x00FF00u);
                    EXPECT_EQ(Top()->Screen().At(7, 9), 0x00FF00u);
                });
            Port().Post([] { Top()->UserKey(KEY_ESCAPE); });
            dialog.RunModal();
        },
        {});
}

TEST_F(DialogTest, InvalidatingWhilePaintingAsksForAnotherPaint)
{
    Run(
        [&]
        {
            CCrossDialog dialog;
            int paints = 0;
            Port().Post(
                [&]
                {
                    paints = dialog.m_paints;
                    dialog.m_invalidate_while_painting = true;
                    dialog.Invalidate(false);
                });
            Port().Post([] {});
            Port().Post([&] { EXPECT_EQ(dialog.m_paints, paints + 2); });
            Port().Post([] { Top()->UserKey(KEY_ESCAPE); });
            dialog.RunModal();
        },
        {});
}

// The context ends with the surface it drew on; the larger window is painted afresh.
TEST_F(DialogTest, ContextHeldAcrossAResizeEndsWithItsSurface)
{
    Run(
        [&]
        {
            CCrossDialog dialog;
            Port().Post(
                [&]
                {
                    dialog.HoldContext();
                    Top()->UserResize(700, 600);
                });
            Port().Post(
                [&]
                {
                    const CSurface& screen = Top()->Screen();
                    ASSERT_EQ(screen.Width(), 700);
                    EXPECT_EQ(screen.At(2, 2), Face());
                    EXPECT_EQ(screen.At(699, 300), 0xFF0000u);
                });
            Port().Post([] { Top()->UserKey(KEY_ESCAPE); });
            dialog.RunModal();
        },
        {});
}

TEST_F(DialogTest, FontWarningIsReportedOnceARunAndTheDialogsStillRun)
{
    const std::string warning = "no installed font covers the dialog's Japanese text";
    const auto two_dialogs = [&]
    {
        Port().SetFontWarning(warning);
        ::testing::internal::CaptureStderr();
        Run(
            []
            {
                CProbeDialog sizable;
                EXPECT_EQ(sizable.RunModal(), IDCANCEL);
                CProbeDialog fixed(FIXED_TEMPLATE);
                EXPECT_EQ(fixed.RunModal(), IDCANCEL);
            },
            {Key(KEY_ESCAPE), Key(KEY_ESCAPE)});
        return ::testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(two_dialogs(), "uitest: " + warning + "\n");
    // A new run on a new display starts with nothing reported.
    FreshPort();
    EXPECT_EQ(two_dialogs(), "uitest: " + warning + "\n");
}

// A window the platform refuses ends the program with status 1 and one line naming it, whether
// it is the first dialog or one opened from it; nothing is left shown or disabled.
TEST_F(DialogTest, RefusedWindowEndsTheRunWithTheMessage)
{
    struct REFUSAL_CASE
    {
        const char* what;
        bool refuse_first;
        std::vector<std::function<void()>> steps;
        const char* caption; // of the refused window
    };
    const std::vector<REFUSAL_CASE> cases = {
        {"the first dialog", true, {}, "quorle"},
        {"a dialog opened from it",
         false,
         {[] { Port().RefuseWindows(1); }, [] { Top()->UserClick(EXTRA_BUTTON); }},
         "quorleのﾊﾞｰｼﾞｮﾝ情報"},
    };
    for (const REFUSAL_CASE& c : cases)
    {
        FreshPort();
        if (c.refuse_first)
            Port().RefuseWindows(1);
        int result = 0;
        std::vector<std::string> log;
        ::testing::internal::CaptureStderr();
        const int status = Run(
            [&]
            {
                CProbeDialog dialog;
                dialog.m_extra_opens_fixed = true;
                result = dialog.RunModal();
                log = dialog.m_log;
            },
            c.steps);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("uitest: cannot create the window \"") + c.caption +
                      "\": the display refused it\n")
            << c.what;
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_EQ(result, -1) << c.what;
        EXPECT_TRUE(Port().Windows().empty()) << c.what;
    }
}

TEST_F(DialogTest, NoDisplayStopsTheStartWithTheMessage)
{
    Port().SetOpenError("cannot open display \":99\"");
    ::testing::internal::CaptureStderr();
    bool started = false;
    char name[] = "uitest";
    char* argv[] = {name, nullptr};
    g_body = [&] { started = true; };
    EXPECT_EQ(RunApplication(g_app, Port(), ProgramResourceImage(), 1, argv), 1);
    EXPECT_FALSE(started);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "uitest: cannot open display \":99\"\n");
}
} // namespace
