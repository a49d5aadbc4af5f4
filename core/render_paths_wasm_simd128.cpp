// The render paths of a WebAssembly module built for SIMD128: no question for the engine, which
// loads the module only where it has SIMD128.
#include "core/render_rows.h"

RENDER_PATHS RunnableRenderPaths()
{
    return 1u << RENDER_PATH_SCALAR | 1u << RENDER_PATH_SIMD128;
}

ROW_LOOP RowLoop(RENDER_PATH)
{
    return RenderRows128;
}
