// The program's side of the Windows repaint benchmark, in a file of its own: where windows.h is
// included, its SendMessage macro renames every call of CWindow::SendMessage.
#pragma once

// Runs the program (its render dialog, modally) as its own entry point would.
int RunProgram();

// One full repaint of the render dialog through the framework: its paint handler's set-pixel
// loop into the client surface, then the present of what changed.
void RepaintProgramDialog();
