// Render's row loop sixteen pixels at a time in AVX-512 registers; this file alone is built
// for AVX-512.
#include "core/render_rows.h"

namespace
{
using Lanes = float __attribute__((vector_size(64)));
} // namespace

void RenderRowsAvx512(const FRAME_TERMS& terms, unsigned char* frame)
{
    RenderRows<Lanes>(terms, frame);
}
