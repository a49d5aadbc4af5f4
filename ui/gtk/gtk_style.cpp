// The dialogs' style sheet (no theme minimum or padding moves a control, and each dialog
// font as a class), and the colours the theme names.
#include "ui/gtk/gtk_style.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace
{
// Adwaita gives buttons a 34-pixel minimum height, paddings and an outer shadow; a control
// must cover exactly the rectangle the dialog's template gives it, and nothing outside.
const char CONTROLS_CSS[] = R"(
.quorle-dialog button, .quorle-dialog button label, .quorle-dialog label, .quorle-dialog image {
    min-width: 0;
    min-height: 0;
    padding: 0;
    margin: 0;
}
.quorle-dialog button {
    box-shadow: none;
}
)";

std::map<std::pair<std::string, double>, std::string>& FontClasses()
{
    static std::map<std::pair<std::string, double>, std::string> classes;
    return classes;
}

GtkCssProvider* Provider()
{
    static GtkCssProvider* const provider = gtk_css_provider_new();
    return provider;
}

std::string CssString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// What a theme that names none of its colours would show: the classic dialog.
constexpr PORT_SYSTEM_COLORS CLASSIC_COLORS = {
    MakeScreenColor(240, 240, 240), MakeScreenColor(0, 0, 0), MakeScreenColor(0, 120, 215),
    MakeScreenColor(100, 100, 100)};

SCREEN_COLOR NamedColor(GtkStyleContext* style, const char* name, SCREEN_COLOR otherwise)
{
    GdkRGBA color;
    if (!gtk_style_context_lookup_color(style, name, &color))
        return otherwise;
    const auto channel = [](double value)
    { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    return MakeScreenColor(channel(color.red), channel(color.green), channel(color.blue));
}

void LoadStyleSheet()
{
    std::string css = CONTROLS_CSS;
    // In GTK's pixels: the size the framework measured the font at and laid the dialog out
    // for, whatever resolution GTK itself takes points at.
    for (const auto& [font, name] : FontClasses())
    {
        char size[32];
        std::snprintf(size, sizeof size, "%gpx", font.second);
        css += "." + name + ", ." + name + " * { font-family: " + CssString(font.first) +
               "; font-size: " + size + "; }\n";
    }
    gtk_css_provider_load_from_data(Provider(), css.c_str(), -1, nullptr);
}
} // namespace

void InstallDialogStyle()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    LoadStyleSheet();
    // Above the theme and above the user's own gtk.css (USER), so that neither can undo the
    // exact rectangles or the dialog font; what this sheet leaves alone, colours above all,
    // stays theirs.
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(Provider()),
                                              GTK_STYLE_PROVIDER_PRIORITY_USER + 1);
}

std::string FontClass(const std::string& family, double pixels)
{
    auto& classes = FontClasses();
    const auto key = std::make_pair(family, pixels);
    auto it = classes.find(key);
    if (it != classes.end())
        return it->second;
    const std::string name = "quorle-font-" + std::to_string(classes.size());
    classes.emplace(key, name);
    LoadStyleSheet();
    return name;
}

PORT_SYSTEM_COLORS ThemeColors()
{
    // A context for a dialog window, which sees the theme's named colours for the screen.
    static GtkStyleContext* const style = []
    {
        GtkStyleContext* context = gtk_style_context_new();
        GtkWidgetPath* path = gtk_widget_path_new();
        gtk_widget_path_append_type(path, GTK_TYPE_WINDOW);
        gtk_style_context_set_path(context, path);
        gtk_widget_path_unref(path);
        gtk_style_context_set_screen(context, gdk_screen_get_default());
        gtk_style_context_add_class(context, DIALOG_CLASS);
        return context;
    }();
    // The names GTK's own themes define (Adwaita and the themes built like it).
    return {NamedColor(style, "theme_bg_color", CLASSIC_COLORS.face),
            NamedColor(style, "theme_fg_color", CLASSIC_COLORS.text),
            NamedColor(style, "theme_selected_bg_color", CLASSIC_COLORS.highlight),
            NamedColor(style, "borders", CLASSIC_COLORS.frame)};
}
