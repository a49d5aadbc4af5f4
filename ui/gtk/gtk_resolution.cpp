// Checking GTK's text resolution, at start and whenever it changes, and the device resolution.
#include "ui/gtk/gtk_resolution.h"

#include "ui/gtk/gtk_x11.h"
#include "ui/port/display_dpi.h"
#include "ui/port/report.h"

#include <cmath>
#include <string>

namespace
{
// Reports an unusable resolution and puts 96 in its place, which GTK announces again.
void ReplaceIfInsane(GdkScreen* screen, const char* resource)
{
    const double resolution = gdk_screen_get_resolution(screen);
    std::string warning;
    if (resource != nullptr)
        SaneDisplayDpi("Xft.dpi", resource, &warning);
    else if (resolution > 0.0 || std::isnan(resolution))
        SaneDisplayDpi("of the desktop", resolution, &warning);
    if (warning.empty())
        return;
    ReportProblem(warning);
    gdk_screen_set_resolution(screen, DEFAULT_DPI);
}

// Runs before any window's own handler: every handler after it sees a sane resolution.
void OnResolutionChanged(GdkScreen* screen, GParamSpec*, gpointer)
{
    ReplaceIfInsane(screen, nullptr);
}
} // namespace

void CheckResolution(GdkScreen* screen)
{
    ReplaceIfInsane(screen, X11Resource(gdk_screen_get_display(screen), "Xft", "dpi"));
    g_signal_connect(screen, "notify::resolution", G_CALLBACK(OnResolutionChanged), nullptr);
}

int DeviceDpi(GdkScreen* screen, int scale)
{
    const double resolution = gdk_screen_get_resolution(screen);
    // GDK answers -1 when nobody set a resolution: then text is at 96 DPI.
    const double text_dpi =
        resolution >= MIN_DPI && resolution <= MAX_DPI ? resolution : DEFAULT_DPI;
    return static_cast<int>(std::lround(text_dpi * (scale > 0 ? scale : 1)));
}
