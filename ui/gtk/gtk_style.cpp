// The dialogs' style sheet: no theme minimum or padding moves a control, and each dialog
// font as a class.
#include "ui/gtk/gtk_style.h"

#include <gtk/gtk.h>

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

std::map<std::pair<std::string, int>, std::string>& FontClasses()
{
    static std::map<std::pair<std::string, int>, std::string> classes;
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

void LoadStyleSheet()
{
    std::string css = CONTROLS_CSS;
    // Points follow the display's resolution, as the dialog's layout does; pixels would not.
    for (const auto& [font, name] : FontClasses())
        css += "." + name + ", ." + name + " * { font-family: " + CssString(font.first) +
               "; font-size: " + std::to_string(font.second) + "pt; }\n";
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
    // Above the theme, so that a user's theme cannot undo the exact rectangles.
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(Provider()),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

std::string FontClass(const std::string& family, int points)
{
    auto& classes = FontClasses();
    const auto key = std::make_pair(family, points);
    auto it = classes.find(key);
    if (it != classes.end())
        return it->second;
    const std::string name = "quorle-font-" + std::to_string(classes.size());
    classes.emplace(key, name);
    LoadStyleSheet();
    return name;
}
