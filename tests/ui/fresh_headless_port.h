// A fresh headless display for every run of the framework's and the program's tests, and a
// scripted run of an application on it.
#pragma once

#include "ui/application.h"
#include "ui/headless/headless_port.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

inline std::unique_ptr<CHeadlessPort>& HeadlessPortSlot()
{
    static std::unique_ptr<CHeadlessPort> port = std::make_unique<CHeadlessPort>();
    return port;
}

// The display of the current run; FreshPort replaces it with one that has no windows, no
// script and its default settings.
inline CHeadlessPort& Port()
{
    return *HeadlessPortSlot();
}
inline void FreshPort()
{
    HeadlessPortSlot() = std::make_unique<CHeadlessPort>();
}

// The dialog face, as the display has it.
inline SCREEN_COLOR Face()
{
    return Port().SystemColors().face;
}

// Runs `application` as program `name` on the display, with `steps` played one per wait for
// events; returns its exit status. The script must outlast the dialogs.
inline int RunScripted(CApplication& application, std::span<const std::uint8_t> resources,
                       std::string name, std::vector<std::function<void()>> steps)
{
    for (auto& step : steps)
        Port().Post(std::move(step));
    char* argv[] = {name.data(), nullptr};
    const int status = RunApplication(application, Port(), resources, 1, argv);
    EXPECT_FALSE(Port().RanOutOfSteps()) << "the dialog outlived its script";
    return status;
}

// Each test starts on a fresh display.
class FreshHeadlessPortTest : public ::testing::Test
{
protected:
    void SetUp() override { FreshPort(); }
};
