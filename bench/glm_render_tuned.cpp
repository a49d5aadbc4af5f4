// The GLM version built with -O3 -fno-math-errno -fno-trapping-math.
#include "bench/glm_render.h"

#include "bench/glm_frame.h"

void RenderGlmTuned(unsigned char* frame)
{
    RenderGlmFrame(frame);
}
