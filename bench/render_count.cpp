// Renders the scene a given number of times, for counting instructions under callgrind.
#include "core/render.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    const int renders = argc > 1 ? std::atoi(argv[1]) : 1;
    InitRender();
    for (int k = 0; k < renders; ++k)
        Render();
    return GetFrameBuffer()[0] == 0 ? 1 : 0; // keeps the renders from being optimised away
}
