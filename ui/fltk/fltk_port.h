// The FLTK port: the framework's display on an X server through FLTK 1.3.
#pragma once

#include "ui/display_dpi.h"
#include "ui/port.h"

#include <FL/Enumerations.H>

#include <map>
#include <string>

class CFltkPort : public CPort
{
public:
    ~CFltkPort() override;
    bool Open(std::string* error) override;
    PORT_FONT_METRICS MeasureFont(const PORT_FONT& font, const std::string& sample,
                                  std::string* warning) override;
    std::unique_ptr<CPortWindow> OpenWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events,
                                            std::string* error) override;
    void WaitEvents() override;
    bool HasNativeWindowMenu() const override { return false; }
    PORT_SYSTEM_COLORS SystemColors() const override;

private:
    // The FLTK font a template's face stands for, once it has been matched.
    Fl_Font FontForFace(const std::string& face, const std::string& sample, bool* covers);

    bool m_open = false;
    double m_dpi = DEFAULT_DPI;
    std::map<std::string, Fl_Font> m_fonts;
};
