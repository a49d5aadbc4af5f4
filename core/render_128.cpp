// Render's row loop four pixels at a time in 128-bit registers: SSE2 on x86, NEON on arm64 and
// SIMD128 in a WebAssembly module built for it, from this one source, as each is the baseline
// of where it is built.
#include "core/render_rows.h"

namespace
{
using Lanes = float __attribute__((vector_size(16)));
} // namespace

void RenderRows128(const FRAME_TERMS& terms, unsigned char* frame)
{
    RenderRows<Lanes>(terms, frame);
}
