// The render paths of x86, 32- and 64-bit: which of them the CPU runs, asked of it at run time.
#include "core/render_rows.h"

RENDER_PATHS RunnableRenderPaths()
{
    // Needed before main, where the library has not yet asked the CPU. The AVX tests include
    // the operating system's support for the wide registers (XGETBV).
    __builtin_cpu_init();
    RENDER_PATHS paths = 1u << RENDER_PATH_SCALAR | 1u << RENDER_PATH_SSE2;
    if (__builtin_cpu_supports("avx2"))
        paths |= 1u << RENDER_PATH_AVX2;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f"))
        paths |= 1u << RENDER_PATH_AVX512;
    return paths;
}

ROW_LOOP RowLoop(RENDER_PATH path)
{
    switch (path)
    {
    case RENDER_PATH_AVX512:
        return RenderRowsAvx512;
    case RENDER_PATH_AVX2:
        return RenderRowsAvx2;
    default:
        return RenderRows128;
    }
}
