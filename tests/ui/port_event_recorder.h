// What a port reports about one window, recorded for the port tests.
#pragma once

#include "ui/port/port.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// No system colour and no part of a control has it, so it tells a recorder's surface from what
// a port draws over it.
constexpr SCREEN_COLOR BACKGROUND = MakeScreenColor(10, 200, 30);

struct CLIENT_SIZE
{
    int width = 0;
    int height = 0;
    bool operator==(const CLIENT_SIZE&) const = default;
};

// Every report, kept for the test to look at. A resize is answered as the framework answers
// it: the surface, refilled at the new size, is presented whole to `window` once that is set.
class CPortEventRecorder final : public IPortWindowEvents
{
public:
    void OnPortResize(int width, int height) override
    {
        resizes.push_back({width, height});
        display_changes.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
        surface.Resize(width, height, resize_fill);
        if (window != nullptr)
            window->Present(surface, surface.Bounds());
    }
    void OnPortMinimised(bool minimised) override { minimised_reports.push_back(minimised); }
    void OnPortKey(const PORT_KEY_EVENT& key) override { keys.push_back(key); }
    void OnPortButtonClick(int id) override { clicks.push_back(id); }
    void OnPortFocus(int id) override { focus_moves.push_back(id); }
    void OnPortContextClick(int x, int y) override { context_clicks.push_back({x, y}); }
    void OnPortClose() override { ++closes; }
    void OnPortSysCommand(unsigned command, std::intptr_t) override { commands.push_back(command); }
    void OnPortDpiChanged(int dpi) override
    {
        ++dpi_changes;
        display_changes.push_back("dpi " + std::to_string(dpi));
    }
    void OnPortSystemColorsChanged() override
    {
        ++color_changes;
        display_changes.push_back("colours");
    }

    CPortWindow* window = nullptr;
    CSurface surface;
    SCREEN_COLOR resize_fill = BACKGROUND;

    std::vector<CLIENT_SIZE> resizes;
    std::vector<bool> minimised_reports;
    std::vector<PORT_KEY_EVENT> keys;
    std::vector<int> clicks;
    std::vector<int> focus_moves;
    std::vector<std::pair<int, int>> context_clicks;
    int closes = 0;
    std::vector<unsigned> commands;
    int dpi_changes = 0;
    int color_changes = 0;
    // The resizes, changes of resolution and changes of colours, in the order they came.
    std::vector<std::string> display_changes;
};
