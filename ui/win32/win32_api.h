// windows.h for the Win32 port, without the macros that collide with the framework's names.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The framework has members of these names (CPort::CreateWindow, CResourceSet::LoadString);
// the port calls the W functions by their full names.
#undef CreateWindow
#undef LoadString
