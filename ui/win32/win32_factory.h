// The Win32 port's entry: a port for the Windows desktop, for main to hand to the framework.
#pragma once

#include "ui/port/port.h"

#include <memory>

std::unique_ptr<CPort> CreateWin32Port();
