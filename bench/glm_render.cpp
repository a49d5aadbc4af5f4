// The GLM version built with -O3 alone.
#include "bench/glm_render.h"

#include "bench/glm_frame.h"

void RenderGlm(unsigned char* frame)
{
    RenderGlmFrame(frame);
}
