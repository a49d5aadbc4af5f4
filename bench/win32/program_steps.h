// The program's side of the Windows repaint benchmark, callable without the framework's headers
// (whose message constants and styles collide with windows.h).
#pragma once

// Runs the program (its render dialog, modally) as its own entry point would.
int RunProgram();

// One full repaint of the render dialog through the framework: its paint handler's set-pixel
// loop into the client surface, then the present of what changed.
void RepaintProgramDialog();
