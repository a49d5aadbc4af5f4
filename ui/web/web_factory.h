// Makes the web port, for a program's main.
#pragma once

#include "ui/port/port.h"

#include <memory>

std::unique_ptr<CPort> CreateWebPort();
