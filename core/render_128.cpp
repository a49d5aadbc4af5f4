// Render's row loop four pixels at a time in 128-bit registers: SSE2 on x86, NEON on arm64,
// from this one source, as both are the baseline of their architecture.
#include "core/render_rows.h"

namespace
{
using Lanes = float __attribute__((vector_size(16)));
} // namespace

void RenderRows128(const FRAME_TERMS& terms, unsigned char* frame)
{
    RenderRows<Lanes>(terms, frame);
}
