// Render's row loop eight pixels at a time in AVX2 registers; this file alone is built for AVX2.
#include "core/render_rows.h"

namespace
{
using Lanes = float __attribute__((vector_size(32)));
} // namespace

void RenderRowsAvx2(const FRAME_TERMS& terms, unsigned char* frame)
{
    RenderRows<Lanes>(terms, frame);
}
