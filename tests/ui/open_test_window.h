// A window a port test needs: a refusal fails the test at once, with the port's message.
#pragma once

#include "ui/port/port.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline std::unique_ptr<CPortWindow> OpenTestWindow(CPort& port, const PORT_WINDOW_DESC& desc,
                                                   IPortWindowEvents* events)
{
    std::string error;
    std::unique_ptr<CPortWindow> window = port.OpenWindow(desc, events, &error);
    EXPECT_NE(window, nullptr) << error;
    return window;
}
