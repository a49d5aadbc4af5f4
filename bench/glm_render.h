// The tracer's per-pixel algorithm written on GLM, as a user would write it, for comparison.
#pragma once

// Each renders the scene into a 512 x 512 image of 4 bytes a pixel, as Render does: built with
// -O3, and with -O3 -fno-math-errno -fno-trapping-math, as a user who cared would build it.
void RenderGlm(unsigned char* frame);
void RenderGlmTuned(unsigned char* frame);
