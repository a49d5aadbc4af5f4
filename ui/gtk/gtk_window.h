// A framework window as a GTK top-level window: the framework's surface shown one to one in
// device pixels, real GTK controls on top, raw input passed up to the framework.
#pragma once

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
    // The accessible stand-in for the picture the framework last described; null until the
    // first.
    GtkWidget* Picture() const { return m_picture; }
    // Device pixels a GTK pixel: GDK's integer scale.
    int Scale() const { return m_scale; }

    void Show() override;
    void SetIcons(const ICON_IMAGE* large, const ICON_IMAGE* small) override;
    void Present(const CSurface& surface, const RECTANGLE& changed) override;
    void DescribePicture(const RECTANGLE& rect, const std::string& description) override;
    void SetButtonStates(int focus_id, int default_id) override;
    // GTK's text resolution × GDK's scale.
    int Dpi() const override { return m_dpi; }
    void LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects) override;
    void SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items) override;
    void SetEnabled(bool enabled) override;
    void Minimise() override;
    void Maximise() override;
    void Restore() override;
    bool IsMaximised() const override;
    void SystemCommand(unsigned command, std::intptr_t lparam) override;
    bool CanMoveAndSize() const override;
    bool CanRestore() const override;
    int TrackSystemMenu(int x, int y) override;

private:
    struct CONTROL
    {
        PORT_CONTROL_KIND kind;
        int id;
        RECTANGLE rect;
        const ICON_IMAGE* icon;
        GtkWidget* widget;
        std::string name; // an icon's name, the program's for the program's icon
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
    static void OnStyleUpdated(GtkWidget*, CGtkWindow* self);
    static void OnSetFocus(GtkWindow*, GtkWidget* focus, CGtkWindow* self);
    static void OnFocusVisible(GObject*, GParamSpec*, CGtkWindow* self);
    // Gives GTK's focus to `focus` without reporting it as the platform's own move.
    void FocusQuietly(GtkWidget* focus);

    // The GTK coordinate of a device pixel's edge, and the GTK size that holds a device size.
    int ToGtk(int device) const { return device / m_scale; }
    int GtkSize(int device) const { return (device + m_scale - 1) / m_scale; }
    // Re-reads the display's resolution and scale; when they changed, the framework lays the
    // window out again and the window takes its size at them.
    void UpdateScale();
    void PlaceControls();
    void SetIconImage(CONTROL& control);
    // Asks for a client of `width` × `height` device pixels.
    void SetClientSize(int width, int height);

    IPortWindowEvents* m_events;
    PORT_WINDOW_DESC m_desc;
    GtkWidget* m_window;
    GtkWidget* m_area;
    GtkWidget* m_picture = nullptr;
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
    int m_scale = 1;
    int m_dpi;
    // The client size in device pixels, as the framework was last told it.
    int m_client_width;
    int m_client_height;
    // The size the user (or the template) last gave the client, and the resolution it was
    // given at: what a change of resolution scales from.
    int m_chosen_width;
    int m_chosen_height;
    int m_chosen_dpi;
    // The GTK size last asked for, and whether it has yet to come.
    int m_asked_width = -1;
    int m_asked_height = -1;
    bool m_asking = false;
    PORT_SYSTEM_COLORS m_colors;        // the theme's, as the framework was last told them
    cairo_surface_t* m_image = nullptr; // the surface's rows as presented, at the device size
    RECTANGLE m_picture_rect;
    // Without a window manager, maximising fills the work area and remembers this.
    bool m_fallback_maximised = false;
    bool m_maximise_asked = false; // Maximise was called, and no Restore since
    GdkRectangle m_normal{};
    GdkRectangle m_size_limit{}; // the largest client other clients may give it, GTK pixels
};
