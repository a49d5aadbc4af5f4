// The Win32 port: a window class of our own, the dialog font, and the thread's message loop.
#pragma once

#include "ui/win32/win32_api.h"

#include "ui/port/display_dpi.h"
#include "ui/port/port.h"

#include <map>
#include <string>
#include <utility>

// The class name of every framework window.
inline constexpr wchar_t WIN32_WINDOW_CLASS[] = L"QuorleWindow";

class CWin32Port : public CPort
{
public:
    ~CWin32Port() override;

    // The font a dialog's controls are drawn with: created once for each face and size.
    HFONT Font(const PORT_FONT& font);
    // The resolution of the screen as a whole (the system's), LOGPIXELSY.
    static int ScreenDpi();
    // The font's pixel size, or its points at its resolution (the screen's when it has none),
    // as the dialog manager sizes a dialog font.
    int PixelSize(const PORT_FONT& font) const;

    // CPort
    bool Open(std::string* error) override;
    PORT_FONT_METRICS MeasureFont(const PORT_FONT& font, const std::string& sample,
                                  std::string* warning) override;
    std::unique_ptr<CPortWindow> OpenWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events,
                                            std::string* error) override;
    void WaitEvents() override;
    bool HasNativeWindowMenu() const override { return true; }
    PORT_SYSTEM_COLORS SystemColors() const override;

private:
    std::map<std::pair<std::string, int>, HFONT> m_fonts;
    bool m_open = false;
    int m_dpi = static_cast<int>(DEFAULT_DPI);
};
