// Opening the X display, the dialog font, windows and the event wait of the FLTK port.
#include "ui/fltk/fltk_port.h"

#include "ui/fltk/display_connection.h"
#include "ui/fltk/fltk_controls.h"
#include "ui/fltk/fltk_factory.h"
#include "ui/fltk/fltk_font.h"
#include "ui/fltk/fltk_keys.h"
#include "ui/fltk/fltk_window.h"
#include "ui/report.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cerrno> // program_invocation_short_name
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const char FONT_WARNING[] =
    "no installed font covers the dialog's Japanese text; install fonts-ipafont-gothic";
const char NO_FONT_ERROR[] = "no fonts are installed; install fonts-ipafont-gothic";
// The largest window side X's geometry requests can carry (position and size together
// stay within signed 16 bits).
constexpr int MAX_X_EXTENT = 32767;
// A server answers a connection within milliseconds, a remote one over a slow link within
// a second or two; one that has not answered in this time is not going to.
constexpr std::chrono::seconds CONNECT_LIMIT{10};

// Xlib calls this when the server goes away and exits if it returns. Ending here keeps
// it to one line and skips the exit handlers, which would talk to the lost server.
int OnLostDisplay(Display*)
{
    const std::string line =
        std::string(program_invocation_short_name) + ": lost the connection to the X server\n";
    const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    static_cast<void>(written);
    _exit(1);
}

// Xlib's own handler exits at any protocol error. Ours come from requests that race the
// window manager (focusing or raising a window it has just unmapped): nothing to act on.
int OnProtocolError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

// Closing the connection ends what Xft keeps for it: its defaults, and the fonts nobody
// holds. A connection the server has dropped is left alone: Xlib would end the process on
// the failed write instead.
CFltkPort::~CFltkPort()
{
    if (m_open && DisplayConnected(fl_display))
        fl_close_display();
}

bool CFltkPort::Open(std::string* error)
{
    if (m_open)
        return true;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
    {
        *error = "cannot open display (DISPLAY is not set)";
        return false;
    }
    // FLTK's own opening ends the process on failure; open it here and hand it over.
    bool timed_out = false;
    Display* display = OpenDisplayWithin(CONNECT_LIMIT, &timed_out);
    if (display == nullptr)
    {
        *error = std::string("cannot open display \"") + name + "\"" +
                 (timed_out ? " (no answer within " + std::to_string(CONNECT_LIMIT.count()) + " s)"
                            : "");
        return false;
    }
    // Xft would end the process at the first text, naming no remedy.
    if (!AnyFontInstalled())
    {
        XCloseDisplay(display);
        *error = NO_FONT_ERROR;
        return false;
    }
    fl_open_display(display);
    // Handing over the display leaves Xlib's handlers in place, which exit.
    XSetIOErrorHandler(OnLostDisplay);
    XSetErrorHandler(OnProtocolError);
    IgnoreSentKeyEvents();
    std::string warning;
    m_dpi = DisplayDpi(&warning);
    if (!warning.empty())
        ReportProblem(warning);
    m_open = true;
    return true;
}

Fl_Font CFltkPort::FontForFace(const std::string& face, const std::string& sample, bool* covers)
{
    LoadFontAliases();
    const DIALOG_FONT_CHOICE choice = ChooseFontFamily(face, sample);
    *covers = choice.covers;
    const Fl_Font font = choice.family.empty() ? FL_HELVETICA : FltkFontForFamily(choice.family);
    m_fonts[face] = font;
    return font;
}

PORT_FONT_METRICS CFltkPort::MeasureFont(const PORT_FONT& font, const std::string& sample,
                                         std::string* warning)
{
    bool covers = false;
    const Fl_Font fltk_font = FontForFace(font.face, sample, &covers);
    if (!covers)
        *warning = FONT_WARNING;
    PORT_FONT_METRICS metrics;
    metrics.pixel_size =
        PixelSizeForPoints(font.point_size, font.dpi > 0 ? font.dpi : m_dpi);
    fl_font(fltk_font, metrics.pixel_size);
    metrics.alphabet_extent = static_cast<int>(std::lround(fl_width(ALPHABET)));
    metrics.height = fl_height();
    return metrics;
}

std::unique_ptr<CPortWindow> CFltkPort::OpenWindow(const PORT_WINDOW_DESC& desc,
                                                   IPortWindowEvents* events, std::string* error)
{
    // X carries a window's size in 16 bits and its position in signed 16 bits; what does
    // not fit would be cut to another size without a word.
    if (desc.client_width < 1 || desc.client_height < 1 || desc.client_width > MAX_X_EXTENT ||
        desc.client_height > MAX_X_EXTENT)
    {
        *error = "a client area of " + std::to_string(desc.client_width) + " x " +
                 std::to_string(desc.client_height) + " pixels does not fit the X protocol";
        return nullptr;
    }
    auto it = m_fonts.find(desc.font.face);
    bool covers = false;
    const Fl_Font font =
        it != m_fonts.end() ? it->second : FontForFace(desc.font.face, desc.caption, &covers);
    const int pixel_size = desc.font.pixel_size > 0
                               ? desc.font.pixel_size
                               : PixelSizeForPoints(desc.font.point_size, m_dpi);
    return std::make_unique<CFltkWindow>(desc, events, font, pixel_size);
}

// FLTK follows no desktop theme: its colours never change.
PORT_SYSTEM_COLORS CFltkPort::SystemColors() const
{
    return FLTK_SYSTEM_COLORS;
}

void CFltkPort::WaitEvents()
{
    Fl::wait();
}

std::unique_ptr<CPort> CreateFltkPort()
{
    return std::make_unique<CFltkPort>();
}
