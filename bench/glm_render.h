// The tracer's per-pixel algorithm written on GLM, as a user would write it, for comparison.
#pragma once

// Renders the scene into a 512 x 512 image of 4 bytes a pixel, as Render does.
void RenderGlm(unsigned char* frame);
