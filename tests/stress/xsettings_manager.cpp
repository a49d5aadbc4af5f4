// Publishing XSETTINGS: the settings property on a window of our own that owns _XSETTINGS_S0.
#include "xsettings_manager.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
// Copies the value's bytes as they lie in memory, so each number follows the byte order declared
// in the first byte of the data.
void Append32(std::vector<unsigned char>* data, std::uint32_t value)
{
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
    data->insert(data->end(), bytes, bytes + 4);
}

// The settings in the machine's byte order, which the first byte names.
std::vector<unsigned char> Settings(unsigned long serial, int dpi_1024)
{
    const std::uint16_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    // The lowest-addressed byte of 1 is 1 on a little-endian machine, which gives order byte 0;
    // otherwise it is 1. Three padding bytes put the serial at offset 4.
    std::vector<unsigned char> data = {static_cast<unsigned char>(first == 1 ? 0 : 1), 0, 0, 0};
    Append32(&data, static_cast<std::uint32_t>(serial));
    Append32(&data, 1);
    const char name[] = "Xft/DPI";
    const std::uint16_t length = sizeof name - 1;
    data.push_back(0); // an integer
    data.push_back(0);
    unsigned char length_bytes[2];
    std::memcpy(length_bytes, &length, 2);
    data.insert(data.end(), length_bytes, length_bytes + 2);
    data.insert(data.end(), name, name + length);
    // Pads the name to a multiple of four: 12 header bytes, 4 for type and length and 7 for the
    // name make 23, so one zero is added and the serial below starts at 24.
    while (data.size() % 4 != 0)
        data.push_back(0);
    Append32(&data, static_cast<std::uint32_t>(serial));
    Append32(&data, static_cast<std::uint32_t>(dpi_1024));
    return data;
}
} // namespace

CXSettingsManager::CXSettingsManager(const std::string& display_name)
{
    m_display = XOpenDisplay(display_name.c_str());
    if (m_display == nullptr)
        throw std::runtime_error("cannot open X display " + display_name);
    // Never mapped: the window only holds the property and owns the selection.
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
}

CXSettingsManager::~CXSettingsManager()
{
    // Closing the connection also destroys the window and gives up the selection.
    XCloseDisplay(m_display);
}

void CXSettingsManager::SetXftDpi(int dpi_1024)
{
    const Atom settings = XInternAtom(m_display, "_XSETTINGS_SETTINGS", False);
    const std::vector<unsigned char> data = Settings(++m_serial, dpi_1024);
    // Written before the selection is taken, so a client that finds the owner also finds settings.
    // Format 8 keeps the server from swapping bytes.
    XChangeProperty(m_display, m_window, settings, settings, 8, PropModeReplace, data.data(),
                    static_cast<int>(data.size()));
    if (!m_managing)
    {
        const Atom selection = XInternAtom(m_display, "_XSETTINGS_S0", False);
        XSetSelectionOwner(m_display, selection, m_window, CurrentTime);
        XEvent manager{};
        manager.xclient.type = ClientMessage;
        manager.xclient.window = DefaultRootWindow(m_display);
        manager.xclient.message_type = XInternAtom(m_display, "MANAGER", False);
        manager.xclient.format = 32;
        manager.xclient.data.l[0] = CurrentTime;
        manager.xclient.data.l[1] = static_cast<long>(selection);
        manager.xclient.data.l[2] = static_cast<long>(m_window);
        XSendEvent(m_display, DefaultRootWindow(m_display), False, StructureNotifyMask, &manager);
        m_managing = true;
    }
    // Returns once the server has processed the requests, rather than leaving them in Xlib's
    // buffer.
    XSync(m_display, False);
}
