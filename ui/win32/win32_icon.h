// Icons for Win32 windows and icon controls, made from the framework's decoded images.
#pragma once

#include "ui/win32/win32_api.h"

#include "ui/resources/icon_image.h"

// A new icon of the image's size, or of width × height with the image stretched by nearest
// neighbour; the caller destroys it with DestroyIcon. Null on failure.
HICON CreateIconFromImage(const ICON_IMAGE& image, int width = 0, int height = 0);
