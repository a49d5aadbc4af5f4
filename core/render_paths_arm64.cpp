// The render paths of arm64, where every CPU has NEON: no question for the CPU.
#include "core/render_rows.h"

RENDER_PATHS RunnableRenderPaths()
{
    return 1u << RENDER_PATH_SCALAR | 1u << RENDER_PATH_NEON;
}

ROW_LOOP RowLoop(RENDER_PATH)
{
    return RenderRows128;
}
