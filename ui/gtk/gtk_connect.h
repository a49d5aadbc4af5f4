// Trying the display before GTK opens it, within a time limit: GDK waits for ever on a server
// that takes the connection and never answers.
#pragma once

#include <chrono>
#include <string>

// Tries the displays GDK would open, in its order: the Wayland compositor `wayland` (when not
// empty), and when there is none there, the X server of $DISPLAY (when `x11`). Returns once
// one has answered or all have refused, or after `limit`: false then, and `silent` names the
// display that kept quiet.
bool TryDisplays(const std::string& wayland, bool x11, std::chrono::seconds limit,
                 std::string* silent);
