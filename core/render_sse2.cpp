// Render's row loop four pixels at a time in SSE2 registers, which every x86 CPU we run on has.
#include "core/render_rows.h"

namespace
{
using Lanes = float __attribute__((vector_size(16)));
} // namespace

void RenderRowsSse2(const FRAME_TERMS& terms, unsigned char* frame)
{
    RenderRows<Lanes>(terms, frame);
}
