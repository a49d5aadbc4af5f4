// Makes the GTK 3 port, for a program's main.
#pragma once

#include "ui/port/port.h"

#include <memory>

std::unique_ptr<CPort> CreateGtkPort();
