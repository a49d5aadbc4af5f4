// A framework window as a top-level FLTK window: the client surface as its background,
// the dialog's controls on top, and raw events passed up to the framework.
#pragma once

#include "ui/port.h"

#include <FL/Enumerations.H>

#include <vector>

class CFltkTopWindow;
class Fl_Window;

class CFltkWindow : public CPortWindow
{
public:
    CFltkWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events, Fl_Font font,
                int pixel_size);
    ~CFltkWindow() override;
    CFltkWindow(const CFltkWindow&) = delete;
    CFltkWindow& operator=(const CFltkWindow&) = delete;

    Fl_Window* Widget() const;

    void Show() override;
    void SetIcons(const ICON_IMAGE* large, const ICON_IMAGE* small) override;
    void Present(const CSurface& surface, const RECTANGLE& changed) override;
    void SetButtonStates(int focus_id, int default_id) override;
    int Dpi() const override;
    void LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects) override;
    void SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items) override;
    void SetEnabled(bool enabled) override;
    void Minimise() override;
    void Maximise() override;
    void Restore() override;
    bool IsMaximised() const override;
    void SystemCommand(unsigned command, std::intptr_t lparam) override;
    int TrackPopupMenu(const std::vector<PORT_MENU_ITEM>& items, int x, int y) override;
    int TrackSystemMenu(int x, int y) override;

private:
    // Deleted through FLTK, which waits until no handler of it runs.
    CFltkTopWindow* m_window;
    // Kept both ways, so that whichever goes first leaves no dangling pointer.
    CFltkWindow* m_owner;
    std::vector<CFltkWindow*> m_owned;
    std::vector<PORT_MENU_ITEM> m_system_menu;
    // Without a window manager, maximising fills the work area and remembers this.
    bool m_fallback_maximised = false;
    RECTANGLE m_normal;
};
