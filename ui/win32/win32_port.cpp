// The Win32 port's display connection, font measurement and message loop.
#include "ui/win32/win32_port.h"

#include "ui/win32/win32_factory.h"
#include "ui/win32/win32_keys.h"
#include "ui/win32/win32_text.h"
#include "ui/win32/win32_window.h"

#include "ui/port/report.h"

#include <vector>

namespace
{
// Connects the framework to the Win32 display. Open reads the screen's resolution and registers
// the window class, so it has to succeed before OpenWindow can create a window. Fonts are created
// on first use and cached in m_fonts, shared by MeasureFont and the windows' controls, and deleted
// only with the port, so windows must be gone by then. WaitEvents handles at most one posted
// message per call and leaves the looping to its caller.
constexpr wchar_t ALPHABET[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
} // namespace

std::unique_ptr<CPort> CreateWin32Port()
{
    return std::make_unique<CWin32Port>();
}

CWin32Port::~CWin32Port()
{
    for (auto& [key, font] : m_fonts)
        DeleteObject(font);
    // A later port of the same process registers the class afresh.
    if (m_open)
        UnregisterClassW(WIN32_WINDOW_CLASS, GetModuleHandleW(nullptr));
}

int CWin32Port::ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return dpi;
}

int CWin32Port::PixelSize(const PORT_FONT& font) const
{
    if (font.pixel_size > 0)
        return font.pixel_size;
    // A point is 1/72 inch and MulDiv rounds to the nearest: 9 points at 96 dpi give 12 pixels, 8
    // points give 11.
    return MulDiv(font.point_size, font.dpi > 0 ? font.dpi : m_dpi, 72);
}

HFONT CWin32Port::Font(const PORT_FONT& font)
{
    const int pixel_size = PixelSize(font);
    // Keyed by the resolved size, so 9 points at 96 dpi and an explicit 12 pixels share one
    // handle.
    auto key = std::make_pair(font.face, pixel_size);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return it->second;
    // A negative height asks for the character height (em size) rather than the cell height,
    // as the dialog manager does for a template's point size.
    HFONT handle =
        CreateFontW(-pixel_size, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, Widen(font.face).c_str());
    if (handle == nullptr)
        handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The stock fallback is cached as well, so a face that could not be created is not tried
    // again.
    m_fonts.emplace(std::move(key), handle);
    return handle;
}

bool CWin32Port::Open(std::string* error)
{
    if (m_open)
        return true;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
    {
        *error = "cannot open the display";
        return false;
    }
    std::string warning;
    // The driver's figure goes through SaneDisplayDpi before PixelSize relies on it; a warning is
    // reported but does not stop the opening.
    m_dpi =
        static_cast<int>(SaneDisplayDpi("LOGPIXELSY", GetDeviceCaps(screen, LOGPIXELSY), &warning));
    if (!warning.empty())
        ReportProblem(warning);
    ReleaseDC(nullptr, screen);

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = CWin32Window::WindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // No background brush: the client area is always drawn from the window's surface.
    window_class.lpszClassName = WIN32_WINDOW_CLASS;
    if (RegisterClassExW(&window_class) == 0)
    {
        *error = "cannot register the window class (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // Set only after registration, so a failed Open can be repeated and the destructor unregisters
    // only a class this port registered.
    m_open = true;
    return true;
}

PORT_FONT_METRICS CWin32Port::MeasureFont(const PORT_FONT& font, const std::string& sample,
                                          std::string* warning)
{
    PORT_FONT_METRICS metrics;
    metrics.dpi = font.dpi > 0 ? font.dpi : m_dpi;
    metrics.pixel_size = PixelSize(font);
    PORT_FONT resolved = font;
    resolved.pixel_size = metrics.pixel_size;

    HDC dc = GetDC(nullptr);
    HGDIOBJ old_font = SelectObject(dc, Font(resolved));
    SIZE extent{};
    GetTextExtentPoint32W(dc, ALPHABET, static_cast<int>(std::size(ALPHABET) - 1), &extent);
    TEXTMETRICW text_metrics{};
    GetTextMetricsW(dc, &text_metrics);
    metrics.alphabet_extent = extent.cx;
    metrics.height = text_metrics.tmHeight;

    // The font the system chose must have every character the dialog shows.
    const std::wstring text = Widen(sample);
    if (!text.empty())
    {
        std::vector<WORD> glyphs(text.size());
        const DWORD converted = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                                                 glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
        bool missing = converted == GDI_ERROR;
        for (std::size_t i = 0; !missing && i < glyphs.size(); ++i)
            missing = glyphs[i] == 0xFFFF && text[i] >= 0x20;
        if (missing)
        {
            wchar_t face[LF_FACESIZE] = {};
            GetTextFaceW(dc, LF_FACESIZE, face);
            char chosen[4 * LF_FACESIZE] = {};
            WideCharToMultiByte(CP_UTF8, 0, face, -1, chosen, sizeof(chosen), nullptr, nullptr);
            *warning = "the font \"" + font.face + "\" (shown as \"" + chosen +
                       "\") lacks characters of the dialog's texts";
        }
    }
    SelectObject(dc, old_font);
    ReleaseDC(nullptr, dc);
    return metrics;
}

std::unique_ptr<CPortWindow> CWin32Port::OpenWindow(const PORT_WINDOW_DESC& desc,
                                                    IPortWindowEvents* events, std::string* error)
{
    auto window = std::make_unique<CWin32Window>(this, desc, events);
    // The constructor cannot return a failure, so it leaves a text in Error(). Returning null here
    // destroys the partly built window, along with any controls it already has.
    if (!window->Error().empty())
    {
        *error = window->Error();
        return nullptr;
    }
    return window;
}

PORT_SYSTEM_COLORS CWin32Port::SystemColors() const
{
    // A COLORREF is 0x00BBGGRR, as a screen colour is.
    return {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_HIGHLIGHT),
            GetSysColor(COLOR_WINDOWFRAME)};
}

void CWin32Port::WaitEvents()
{
    MSG message{};
    // 0 means WM_QUIT and -1 an error; in both cases there is nothing to dispatch.
    if (GetMessageW(&message, nullptr, 0, 0) <= 0)
        return;
    // Only keys whose character the framework wants go through TranslateMessage (see
    // KeyDownMakesCharacter).
    if ((message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) ||
        KeyDownMakesCharacter(message.wParam))
        TranslateMessage(&message);
    // TranslateMessage only posts the character message, so WM_CHAR is dispatched by a later call,
    // after its key down.
    DispatchMessageW(&message);
}
