// An XSETTINGS manager on the harness's X server, as a desktop's settings daemon is: it owns
// the screen's settings selection and publishes the text resolution (Xft/DPI) any client may
// change while programs run.
#pragma once

#include <string>

struct _XDisplay;

class CXSettingsManager
{
public:
    explicit CXSettingsManager(const std::string& display_name);
    CXSettingsManager(const CXSettingsManager&) = delete;
    CXSettingsManager& operator=(const CXSettingsManager&) = delete;
    ~CXSettingsManager();

    // Publishes Xft/DPI as `dpi_1024` (1024 × the resolution, as the protocol carries it);
    // the first call also takes the selection and tells the clients it is there.
    void SetXftDpi(int dpi_1024);

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_serial = 0;
    bool m_managing = false;
};
