// Opening the display, the dialog font, windows and the event wait of the GTK port.
#include "ui/gtk/gtk_port.h"

#include "ui/gtk/fonts/dialog_font.h"
#include "ui/gtk/gtk_connect.h"
#include "ui/gtk/gtk_factory.h"
#include "ui/gtk/gtk_resolution.h"
#include "ui/gtk/gtk_style.h"
#include "ui/gtk/gtk_wayland.h"
#include "ui/gtk/gtk_window.h"
#include "ui/gtk/gtk_x11.h"
#include "ui/port/display_dpi.h"
#include "ui/port/font_units.h"
#include "ui/port/report.h"

#include <gtk/gtk.h>
#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace
{
const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const char FONT_WARNING[] =
    "no installed font covers the dialog's Japanese text; install fonts-ipafont-gothic";
const char NO_FONT_ERROR[] = "no fonts are installed; install fonts-ipafont-gothic";
// The largest window side the display protocols carry (X: signed 16 bits, with the position;
// cairo's image surfaces have the same limit).
constexpr int MAX_EXTENT = 32767;
// Long enough for any display that answers at all; after it, the program says so and ends.
constexpr std::chrono::seconds CONNECT_LIMIT{10};

// GDK multiplies every window by GDK_SCALE as it reads it, a negative or huge one too; the
// dialogs are laid out for up to five times 96 DPI, and the device scale has the same bound.
constexpr long MAX_DEVICE_SCALE = 5;

// Replaces a GDK_SCALE that is no whole number from 1 to MAX_DEVICE_SCALE by 1, saying so.
void CheckDeviceScale()
{
    const char* value = std::getenv("GDK_SCALE");
    if (value == nullptr || *value == '\0')
        return;
    char* end = nullptr;
    errno = 0;
    const long scale = std::strtol(value, &end, 10);
    if (errno == 0 && *end == '\0' && std::isdigit(static_cast<unsigned char>(*value)) &&
        scale >= 1 && scale <= MAX_DEVICE_SCALE)
        return;
    ReportProblem(std::string("ignoring the display scale GDK_SCALE \"") + value +
                  "\" (not a whole number from 1 to " + std::to_string(MAX_DEVICE_SCALE) +
                  "); using 1");
    g_setenv("GDK_SCALE", "1", TRUE);
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The font's height as Windows gives a dialog font's (its text metrics' height): the Windows
// ascent and descent of its OS/2 table at `pixels`, each rounded. 0 for a font without them.
int WindowsHeight(PangoContext* context, const PangoFontDescription* description, int pixels)
{
    PangoFont* font = pango_context_load_font(context, description);
    if (font == nullptr)
        return 0;
    hb_face_t* face = hb_font_get_face(pango_font_get_hb_font(font));
    // A font of the face at one unit a pixel reads the table's own values.
    hb_font_t* units = hb_font_create(face);
    hb_position_t ascent = 0, descent = 0;
    const bool found =
        hb_ot_metrics_get_position(units, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_ASCENT, &ascent) &&
        hb_ot_metrics_get_position(units, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_DESCENT, &descent);
    const long long em = hb_face_get_upem(face);
    hb_font_destroy(units);
    g_object_unref(font);
    if (!found || em <= 0)
        return 0;
    return static_cast<int>(FontUnitsToPixels(std::llabs(ascent), pixels, em) +
                            FontUnitsToPixels(std::llabs(descent), pixels, em));
}

// GDK's scale on the default screen, where new windows open.
int ScreenScale()
{
    GdkScreen* screen = gdk_screen_get_default();
    GdkMonitor* monitor = gdk_display_get_monitor(gdk_screen_get_display(screen), 0);
    return monitor != nullptr ? std::max(gdk_monitor_get_scale_factor(monitor), 1) : 1;
}
} // namespace

bool CGtkPort::Open(std::string* error)
{
    if (m_open)
        return true;
    const std::string wayland = Environment("WAYLAND_DISPLAY");
    const std::string x11 = Environment("DISPLAY");
    if (wayland.empty() && x11.empty())
    {
        *error = "cannot open display (DISPLAY is not set)";
        return false;
    }
    // Only the displays the environment names: GDK would also try a compositor at Wayland's
    // default socket. A compositor first, as GDK orders them.
    gdk_set_allowed_backends(wayland.empty() ? "x11" : x11.empty() ? "wayland" : "wayland,x11");
    const std::string tried = wayland.empty() ? "\"" + x11 + "\""
                              : x11.empty()   ? "\"" + wayland + "\""
                                              : "\"" + wayland + "\" or \"" + x11 + "\"";
    // Before GTK makes its font map, which takes fontconfig's configuration as it is then.
    LoadFontAliases();
    if (!AnyFontInstalled())
    {
        *error = NO_FONT_ERROR;
        return false;
    }
    g_set_prgname(DESKTOP_ID);
    // The program draws nothing through OpenGL, so GDK need not load the GL driver to choose
    // its visuals: on software rendering that is LLVM, some 50 MB and tens of milliseconds.
    g_setenv("GDK_GL", "disable", FALSE);
    CheckDeviceScale();
    // GTK's bridge to the accessibility bus calls libdbus with the connection it lost when
    // that bus goes; libdbus aborts on such a call unless told to warn. Losing the bus must
    // cost accessibility only.
    g_setenv("DBUS_FATAL_WARNINGS", "0", FALSE);
    bool opened = false;
    {
        const CConnectWatch watch("cannot open display " + tried + " (no answer within " +
                                      std::to_string(CONNECT_LIMIT.count()) + " s)",
                                  CONNECT_LIMIT);
        // No arguments: the command line stays ignored, so no option of GTK's changes anything.
        opened = gtk_init_check(nullptr, nullptr);
    }
    if (!opened)
    {
        *error = "cannot open display " + tried;
        return false;
    }
    // After GTK's start-up, which makes the class the name with a capital.
    gdk_set_program_class(DESKTOP_ID);
    if (IsX11(gdk_display_get_default()))
    {
        X11EndOnLostConnection();
        X11GuardEvents();
    }
    else
        WaylandEndOnLostConnection();
    CheckResolution(gdk_screen_get_default());
    InstallDialogStyle();
    m_open = true;
    return true;
}

const std::string& CGtkPort::FamilyForFace(const std::string& face, const std::string& sample,
                                           bool* covers)
{
    LoadFontAliases();
    const DIALOG_FONT_CHOICE choice = ChooseFontFamily(face, sample);
    *covers = choice.covers;
    return m_families[face] = choice.family.empty() ? face : choice.family;
}

PORT_FONT_METRICS CGtkPort::MeasureFont(const PORT_FONT& font, const std::string& sample,
                                        std::string* warning)
{
    bool covers = false;
    const std::string family = FamilyForFace(font.face, sample, &covers);
    if (!covers)
        *warning = FONT_WARNING;
    PORT_FONT_METRICS metrics;
    metrics.dpi = font.dpi > 0 ? font.dpi : DeviceDpi(gdk_screen_get_default(), ScreenScale());
    metrics.pixel_size = PointsToPixels(font.point_size, metrics.dpi);

    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // Whole-pixel metrics, as the dialog's base units are whole pixels.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    pango_font_description_set_absolute_size(description, metrics.pixel_size * PANGO_SCALE);

    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, ALPHABET, -1);
    PangoRectangle extent;
    pango_layout_get_pixel_extents(layout, nullptr, &extent);
    metrics.alphabet_extent = extent.width;
    PangoFontMetrics* font_metrics = pango_context_get_metrics(context, description, nullptr);
    const int typographic = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(font_metrics)) +
                            PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(font_metrics));
    pango_font_metrics_unref(font_metrics);
    // The dialog's vertical base unit is the height Windows measures (IPA P Gothic's is a
    // pixel more than its typographic one from 18 pixels on). A font whose Windows metrics
    // reach far past its line, for a few tall glyphs of a math font, keeps the typographic
    // height: its dialog would be several times the screen's height.
    const int windows = WindowsHeight(context, description, metrics.pixel_size);
    metrics.height =
        windows > 0 && windows <= typographic + typographic / 4 ? windows : typographic;
    g_object_unref(layout);
    pango_font_description_free(description);
    g_object_unref(context);
    return metrics;
}

std::unique_ptr<CPortWindow> CGtkPort::OpenWindow(const PORT_WINDOW_DESC& desc,
                                                  IPortWindowEvents* events, std::string* error)
{
    if (desc.client_width < 1 || desc.client_height < 1 || desc.client_width > MAX_EXTENT ||
        desc.client_height > MAX_EXTENT)
    {
        *error = "a client area of " + std::to_string(desc.client_width) + " x " +
                 std::to_string(desc.client_height) + " pixels does not fit the display protocol";
        return nullptr;
    }
    auto it = m_families.find(desc.font.face);
    bool covers = false;
    const std::string family =
        it != m_families.end() ? it->second : FamilyForFace(desc.font.face, desc.caption, &covers);
    return std::make_unique<CGtkWindow>(desc, events, family);
}

PORT_SYSTEM_COLORS CGtkPort::SystemColors() const
{
    return ThemeColors();
}

void CGtkPort::WaitEvents()
{
    g_main_context_iteration(nullptr, TRUE);
}

std::unique_ptr<CPort> CreateGtkPort()
{
    return std::make_unique<CGtkPort>();
}
