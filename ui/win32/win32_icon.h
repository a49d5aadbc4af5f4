// Icons for Win32 windows and icon controls, made from the framework's decoded images.
#pragma once

#include "ui/win32/win32_api.h"

#include "ui/resources/icon_image.h"

// A new icon of the image's size; the caller destroys it with DestroyIcon. Null on failure.
HICON CreateIconFromImage(const ICON_IMAGE& image);
