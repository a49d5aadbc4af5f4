// The FLTK port: the framework's display on an X server through FLTK 1.3.
#pragma once

#include "ui/port.h"

#include <FL/Enumerations.H>

#include <map>
#include <string>

class CFltkPort : public CPort
{
public:
    bool Open(std::string* error) override;
    PORT_FONT_METRICS MeasureFont(const PORT_FONT& font, const std::string& sample,
                                  std::string* warning) override;
    std::unique_ptr<CPortWindow> CreateWindow(const PORT_WINDOW_DESC& desc,
                                              IPortWindowEvents* events) override;
    void WaitEvents() override;

private:
    struct RESOLVED_FONT
    {
        Fl_Font font = FL_HELVETICA;
        bool covers = false;
    };
    // Each face is matched once; its coverage is of the first sample it was asked with.
    const RESOLVED_FONT& Resolve(const std::string& face, const std::string& sample);

    bool m_open = false;
    std::map<std::string, RESOLVED_FONT> m_fonts;
};
