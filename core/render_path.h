// Which of the tracer's loops Render runs: the best the CPU has, chosen once at start, unless
// the environment variable QUORLE_RENDER_PATH names another.
#pragma once

// In order of speed; a CPU that runs one runs every path before it.
enum RENDER_PATH
{
    RENDER_PATH_SCALAR, // GetColor pixel by pixel: the definition itself
    RENDER_PATH_SSE2,   // four pixels at a time, the baseline of every x86 CPU
    RENDER_PATH_AVX2,   // eight at a time
};
inline constexpr int RENDER_PATH_COUNT = 3;

// "scalar", "sse2" or "avx2": what QUORLE_RENDER_PATH takes.
const char* RenderPathName(RENDER_PATH path);

// The fastest path this CPU and its operating system run.
RENDER_PATH BestRenderPath();

// The path `requested` names (null or empty: none named) when it is at most `best`; otherwise
// `best`, with `refused` set (cleared when the request is honoured or there is none).
RENDER_PATH ChooseRenderPath(const char* requested, RENDER_PATH best, bool* refused);

// The path Render runs. At start it is ChooseRenderPath of QUORLE_RENDER_PATH, and a refused
// request is reported once on standard error.
RENDER_PATH GetRenderPath();

// For tests and benchmarks. Returns false, and changes nothing, when the CPU lacks the path.
bool SetRenderPath(RENDER_PATH path);
