// Which of the tracer's loops Render runs: the best the CPU has, chosen once at start, unless
// the environment variable QUORLE_RENDER_PATH names another.
#pragma once

#include <string>

// Each architecture's paths in order of speed after the scalar one; a CPU that runs one of them
// runs every one before it of its own architecture. Only the build's architecture has any.
enum RENDER_PATH
{
    RENDER_PATH_SCALAR,  // GetColor pixel by pixel: the definition itself, on every architecture
    RENDER_PATH_SSE2,    // x86: four pixels at a time, the baseline of every x86 CPU we run on
    RENDER_PATH_AVX2,    // x86: eight at a time
    RENDER_PATH_AVX512,  // x86: sixteen at a time
    RENDER_PATH_NEON,    // arm64: four at a time, the baseline of every arm64 CPU
    RENDER_PATH_SIMD128, // WebAssembly: four at a time, in a module built for SIMD128
};
inline constexpr int RENDER_PATH_COUNT = 6;

// A set of paths: bit 1 << path for each.
using RENDER_PATHS = unsigned;

// "scalar", "sse2", "avx2", "avx512", "neon" or "simd128": what QUORLE_RENDER_PATH takes.
const char* RenderPathName(RENDER_PATH path);

// The paths this build and this CPU run; the scalar path always.
RENDER_PATHS RunnableRenderPaths();

// The fastest of `paths`, and of RunnableRenderPaths().
RENDER_PATH BestRenderPath(RENDER_PATHS paths);
RENDER_PATH BestRenderPath();

// The names of `paths` in order, comma-separated: "scalar, sse2, avx2".
std::string RenderPathNames(RENDER_PATHS paths);

// The path `requested` names (null or empty: none named) when it is one of `runnable`;
// otherwise the best of them, with `refused` set (cleared when the request is honoured or there
// is none).
RENDER_PATH ChooseRenderPath(const char* requested, RENDER_PATHS runnable, bool* refused);

// The path Render runs. On the first call it is ChooseRenderPath of QUORLE_RENDER_PATH.
RENDER_PATH GetRenderPath();

// What QUORLE_RENDER_PATH asked for when GetRenderPath could not honour it; otherwise null.
// The core prints nothing: the program reports it.
const char* RefusedRenderPathRequest();

// For tests and benchmarks. Returns false, and changes nothing, when the CPU lacks the path.
bool SetRenderPath(RENDER_PATH path);
