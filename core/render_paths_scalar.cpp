// The render paths of an architecture without a vector loop of ours: the scalar one alone.
#include "core/render_rows.h"

RENDER_PATHS RunnableRenderPaths()
{
    return 1u << RENDER_PATH_SCALAR;
}

ROW_LOOP RowLoop(RENDER_PATH)
{
    return nullptr; // never called: Render runs the scalar path itself
}
