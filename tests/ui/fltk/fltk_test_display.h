// The FLTK port on a private Xvfb server, with a second connection that plays the user and
// reads back what the server shows.
#pragma once

#include "test_x_server.h"

#include "ui/port.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

class CFltkTestDisplay
{
public:
    CFltkTestDisplay() = default;
    CFltkTestDisplay(const CFltkTestDisplay&) = delete;
    CFltkTestDisplay& operator=(const CFltkTestDisplay&) = delete;
    ~CFltkTestDisplay();

    // Starts the server and opens `port` on it; false with the reason when it cannot,
    // `*missing` telling whether Xvfb is not installed at all.
    bool Start(CPort* port, std::string* error, bool* missing);

    // The user's connection.
    Display* User() const { return m_user; }
    const std::string& DisplayName() const { return m_server.DisplayName(); }

    static Window XIdOf(CPortWindow* window);

    // Returns once the server has carried out the user's requests and the port has handled
    // every event they caused.
    void Flush();
    // The window's pixels as the server has them.
    CSurface Capture(CPortWindow* window);
    void RootOrigin(CPortWindow* window, int* x, int* y);

    void MovePointer(CPortWindow* window, int x, int y);
    void Button(unsigned button, bool press);
    void Click(CPortWindow* window, int x, int y, unsigned button);
    // Presses and releases `key` with `modifiers` held (keysyms).
    void PressKeys(unsigned long key, const std::vector<unsigned long>& modifiers = {});
    // A bare server gives no window the keyboard until a client asks for it.
    void Focus(CPortWindow* window);

private:
    CTestXServer m_server;
    Display* m_user = nullptr;
};
