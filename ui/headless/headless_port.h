// The headless port: windows without a display, driven by tests through scripted user actions.
#pragma once

#include "ui/port/port.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CHeadlessPort;

class CHeadlessWindow : public CPortWindow
{
public:
    CHeadlessWindow(CHeadlessPort* port, const PORT_WINDOW_DESC& desc, IPortWindowEvents* events);
    ~CHeadlessWindow() override;

    // What the port was told.
    const PORT_WINDOW_DESC& Desc() const { return m_desc; }
    bool Shown() const { return m_shown; }
    bool Enabled() const { return m_enabled; }
    bool Minimised() const { return m_minimised; }
    bool Maximised() const { return m_maximised; }
    const ICON_IMAGE* LargeIcon() const { return m_large_icon; }
    const ICON_IMAGE* SmallIcon() const { return m_small_icon; }
    int FocusId() const { return m_focus_id; }
    int DefaultId() const { return m_default_id; }
    const std::vector<PORT_MENU_ITEM>& SystemMenu() const { return m_system_menu; }
    // The system commands the framework left to the port, oldest first.
    const std::vector<unsigned>& SystemCommands() const { return m_system_commands; }
    // The screen: what has been presented, at the size of the last present.
    const CSurface& Screen() const { return m_screen; }
    int PresentCount() const { return m_present_count; }
    const std::vector<RECTANGLE>& PresentedRects() const { return m_presented; }
    const RECTANGLE& Picture() const { return m_picture; }
    const std::string& PictureDescription() const { return m_picture_description; }
    void ClearPresentLog();

    // A user's actions, all passed on whether the window is enabled or not: the framework
    // drops what a disabled window must not take.
    void UserResize(int client_width, int client_height);
    void UserMinimise();
    void UserMaximise(); // the title bar's button, which the framework does not see
    void UserRestore();
    void UserClick(int id);
    void UserKey(PORT_KEY key, bool shift = false, bool alt = false);
    void UserCharacter(char32_t character, bool alt = false);
    // Any key, with whatever modifiers it has.
    void UserKeyEvent(const PORT_KEY_EVENT& event);
    void UserContextClick(int x, int y);
    // As an assistive tool asks the platform to focus a control.
    void UserFocus(int id);
    void UserClose();
    // As a native title bar or window menu reports a command.
    void UserSysCommand(unsigned command);
    // The window moved to a monitor of resolution `dpi`; the platform then gives it the client
    // size it suggests.
    void UserChangeDpi(int dpi, int client_width, int client_height);
    // Whether the platform can move and size the window from now on (it can unless set).
    void SetCanMoveAndSize(bool can) { m_can_move_and_size = can; }
    // Whether the platform restores the window on request from now on (it does unless set).
    void SetCanRestore(bool can) { m_can_restore = can; }
    // The framework's side of the window.
    IPortWindowEvents* Events() const { return m_events; }

    // CPortWindow
    void Show() override;
    void SetIcons(const ICON_IMAGE* large, const ICON_IMAGE* small) override;
    void Present(const CSurface& surface, const RECTANGLE& changed) override;
    // Kept for tests: Picture() and PictureDescription() are the last described.
    void DescribePicture(const RECTANGLE& rect, const std::string& description) override;
    void SetButtonStates(int focus_id, int default_id) override;
    int Dpi() const override { return m_dpi; }
    // Desc() has the font and control rectangles of the last layout.
    void LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects) override;
    void SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items) override;
    void SetEnabled(bool enabled) override;
    void Minimise() override;
    void Maximise() override;
    void Restore() override;
    bool IsMaximised() const override { return m_maximised; }
    void SystemCommand(unsigned command, std::intptr_t lparam) override;
    bool CanMoveAndSize() const override { return m_can_move_and_size; }
    bool CanRestore() const override { return m_can_restore; }
    int TrackSystemMenu(int x, int y) override;

private:
    CHeadlessPort* m_port;
    PORT_WINDOW_DESC m_desc;
    IPortWindowEvents* m_events;
    int m_dpi;
    bool m_shown = false;
    bool m_enabled = true;
    bool m_minimised = false;
    bool m_maximised = false;
    bool m_can_move_and_size = true;
    bool m_can_restore = true;
    int m_normal_width;
    int m_normal_height;
    const ICON_IMAGE* m_large_icon = nullptr;
    const ICON_IMAGE* m_small_icon = nullptr;
    int m_focus_id = 0;
    int m_default_id = 0;
    std::vector<PORT_MENU_ITEM> m_system_menu;
    std::vector<unsigned> m_system_commands;
    CSurface m_screen;
    int m_present_count = 0;
    std::vector<RECTANGLE> m_presented;
    RECTANGLE m_picture;
    std::string m_picture_description;
};

class CHeadlessPort : public CPort
{
public:
    // A fresh display: no windows, no script, the dialog font as IPA P Gothic measures, and
    // the colours of Windows' standard scheme.
    CHeadlessPort();

    // Steps run one per wait for events, in order, while a modal loop runs.
    void Post(std::function<void()> step);
    // What the next popup menu answers: an item id, or 0 to dismiss it.
    void AnswerNextMenu(int id) { m_menu_answers.push_back(id); }

    // The windows, oldest first; the newest is the one on top.
    const std::vector<CHeadlessWindow*>& Windows() const { return m_windows; }
    CHeadlessWindow* TopWindow() const { return m_windows.empty() ? nullptr : m_windows.back(); }
    CHeadlessWindow* FindWindow(const std::string& caption) const;

    // The last popup menu shown, with where it was shown.
    const std::vector<PORT_MENU_ITEM>& LastMenu() const { return m_last_menu; }
    int LastMenuX() const { return m_last_menu_x; }
    int LastMenuY() const { return m_last_menu_y; }
    int MenusShown() const { return m_menus_shown; }
    int WindowsShown() const { return m_windows_shown; }
    // True once a modal loop waited with nothing left to do; the top window was then closed.
    bool RanOutOfSteps() const { return m_ran_out; }

    // The display this port pretends to have.
    void SetOpenError(const std::string& error) { m_open_error = error; }
    // The dialog font measures this at every resolution from now on.
    void SetFontMetrics(const PORT_FONT_METRICS& metrics) { m_metrics = metrics; }
    void SetFontWarning(const std::string& warning) { m_font_warning = warning; }
    void SetNativeWindowMenu(bool native) { m_native_window_menu = native; }
    // The resolution of the monitor new windows open on (96 unless set).
    void SetDpi(int dpi) { m_dpi = dpi; }
    // Other colours from now on, every window told, as when the user picks another theme.
    void ChangeSystemColors(const PORT_SYSTEM_COLORS& colors);
    // The next `count` windows are refused, as a platform out of resources refuses them.
    void RefuseWindows(int count) { m_refusals = count; }
    const std::vector<PORT_FONT>& FontsMeasured() const { return m_fonts_measured; }

    // CPort
    bool Open(std::string* error) override;
    PORT_FONT_METRICS MeasureFont(const PORT_FONT& font, const std::string& sample,
                                  std::string* warning) override;
    std::unique_ptr<CPortWindow> OpenWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events,
                                            std::string* error) override;
    void WaitEvents() override;
    bool HasNativeWindowMenu() const override { return m_native_window_menu; }
    PORT_SYSTEM_COLORS SystemColors() const override { return m_colors; }

private:
    friend class CHeadlessWindow;

    std::vector<CHeadlessWindow*> m_windows;
    std::deque<std::function<void()>> m_steps;
    std::deque<int> m_menu_answers;
    std::vector<PORT_MENU_ITEM> m_last_menu;
    int m_last_menu_x = 0;
    int m_last_menu_y = 0;
    int m_menus_shown = 0;
    int m_windows_shown = 0;
    int m_idle_waits = 0;
    bool m_ran_out = false;
    std::string m_open_error;
    std::optional<PORT_FONT_METRICS> m_metrics; // the dialog font's own unless set
    std::string m_font_warning;
    bool m_native_window_menu = false;
    PORT_SYSTEM_COLORS m_colors;
    int m_dpi = 96;
    int m_refusals = 0;
    std::vector<PORT_FONT> m_fonts_measured;
};
