// A framework window as a GTK top-level window: the client area drawn from the framework's
// surface at the display's scale, real GTK controls on top, raw input passed up to the
// framework.
#pragma once

#include "ui/gtk/scaled_client.h"
#include "ui/port/port.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

class CGtkWindow : public CPortWindow
{
public:
    // `font_family` is the installed family the dialog's font face stands for.
    CGtkWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events,
               const std::string& font_family);
    ~CGtkWindow() override;
    CGtkWindow(const CGtkWindow&) = delete;
    CGtkWindow& operator=(const CGtkWindow&) = delete;

    GtkWidget* Widget() const { return m_window; }
    // The GTK widget of the control with this id, or null.
    GtkWidget* Control(int id) const;
    // The accessible stand-in for the picture last stretched into the client.
    GtkWidget* Picture() const { return m_picture; }
    // Device pixels a client pixel: the text resolution / 96 × GDK's integer scale.
    double Scale() const { return m_text_scale * m_device_scale; }

    void Show() override;
    void SetIcons(const ICON_IMAGE* large, const ICON_IMAGE* small) override;
    void Present(const CSurface& surface, const RECTANGLE& changed) override;
    void PresentImages(const std::vector<PORT_SCALED_IMAGE>& images) override;
    void SetButtonStates(int focus_id, int default_id) override;
    // The port scales the whole window to the display itself: the framework stays at 96 DPI.
    int Dpi() const override { return 96; }
    void LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects) override;
    void SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items) override;
    void SetEnabled(bool enabled) override;
    void Minimise() override;
    void Maximise() override;
    void Restore() override;
    bool IsMaximised() const override;
    void SystemCommand(unsigned command, std::intptr_t lparam) override;
    bool CanMoveAndSize() const override;
    int TrackSystemMenu(int x, int y) override;

private:
    struct CONTROL
    {
        PORT_CONTROL_KIND kind;
        int id;
        RECTANGLE rect;
        const ICON_IMAGE* icon;
        GtkWidget* widget;
    };

    static gboolean OnKey(GtkWidget*, GdkEventKey* event, CGtkWindow* self);
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, CGtkWindow* self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, CGtkWindow* self);
    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, CGtkWindow* self);
    static gboolean OnDraw(GtkWidget* area, cairo_t* cr, CGtkWindow* self);
    static void OnAllocate(GtkWidget*, GdkRectangle* allocation, CGtkWindow* self);
    static void OnRealize(GtkWidget*, CGtkWindow* self);
    static void OnClicked(GtkButton* button, CGtkWindow* self);
    static void OnScaleChanged(GObject*, GParamSpec*, CGtkWindow* self);
    static void OnFocusVisible(GObject*, GParamSpec*, CGtkWindow* self);
    static void OnStyleUpdated(GtkWidget*, CGtkWindow* self);
    static void OnSetFocus(GtkWindow*, GtkWidget* focus, CGtkWindow* self);
    // Gives GTK's focus to `focus` without reporting it as the platform's own move.
    void FocusQuietly(GtkWidget* focus);

    // GTK coordinates of a client pixel: the text resolution's part of the scale.
    int ToGtk(int logical) const;
    // Re-reads the display's scale; lays the window out again when it changed.
    void UpdateScale();
    void PlaceControls();
    void SetIconImage(CONTROL& control);
    // The client area's device pixels for the current allocation and scale.
    void ResizeClient();
    // Shows a device rectangle of the client again.
    void QueueDeviceArea(const RECTANGLE& device);
    void UpdatePicture();
    void SetClientSize(int width, int height);

    IPortWindowEvents* m_events;
    PORT_WINDOW_DESC m_desc;
    GtkWidget* m_window;
    GtkWidget* m_area;
    GtkWidget* m_picture;
    std::vector<CONTROL> m_controls;
    GtkWidget* m_focus = nullptr; // the control the framework gave the focus, or null
    bool m_focusing = false;      // the port itself is moving GTK's focus
    // Kept both ways, so that whichever goes first leaves no dangling pointer.
    CGtkWindow* m_owner;
    std::vector<CGtkWindow*> m_owned;
    std::string m_font_family;
    std::string m_font_class;
    std::vector<PORT_MENU_ITEM> m_system_menu;
    bool m_minimised = false;
    double m_text_scale = 1.0;
    int m_device_scale = 1;
    int m_client_width;
    int m_client_height;
    const CSurface* m_surface = nullptr;
    PORT_SYSTEM_COLORS m_colors; // the theme's, as the framework was last told them
    CScaledClient m_client;
    cairo_surface_t* m_client_image = nullptr; // m_client's pixels, as cairo draws them
    // Without a window manager, maximising fills the work area and remembers this.
    bool m_fallback_maximised = false;
    GdkRectangle m_normal{};
    GdkRectangle m_size_limit{}; // the largest client other clients may give it, GTK pixels
};
