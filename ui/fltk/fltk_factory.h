// The FLTK port's entry: a port for the X display, for main to hand to the framework.
#pragma once

#include "ui/port.h"

#include <memory>

std::unique_ptr<CPort> CreateFltkPort();
