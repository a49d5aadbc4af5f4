// The GTK 3 port: the framework's display on X11 or Wayland through GTK, in device pixels.
#pragma once

#include "ui/port/port.h"

#include <map>
#include <string>

// The desktop entry's id (quorle.desktop): the Wayland app_id and the X11 WM_CLASS, by
// which a desktop finds the entry's name and icon for the program's windows.
inline constexpr char DESKTOP_ID[] = "quorle";

class CGtkPort : public CPort
{
public:
    bool Open(std::string* error) override;
    // In device pixels, at the font's resolution or the default screen's.
    PORT_FONT_METRICS MeasureFont(const PORT_FONT& font, const std::string& sample,
                                  std::string* warning) override;
    std::unique_ptr<CPortWindow> OpenWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events,
                                            std::string* error) override;
    void WaitEvents() override;
    bool HasNativeWindowMenu() const override { return false; }
    // The GTK theme's, as it is now: each window tells the framework when it changes.
    PORT_SYSTEM_COLORS SystemColors() const override;

private:
    // The installed family a template's face stands for, once it has been matched.
    const std::string& FamilyForFace(const std::string& face, const std::string& sample,
                                     bool* covers);

    bool m_open = false;
    std::map<std::string, std::string> m_families;
};
