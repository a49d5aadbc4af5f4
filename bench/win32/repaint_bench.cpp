// Under Wine: one full repaint of the render dialog at N = 512 through the framework's client
// surface, against the 262,144 GDI SetPixel calls that draw the same square straight to the window.
#include "bench/win32/program_steps.h"

#include "core/render.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int SIDE = 512;       // N: every frame buffer pixel once
constexpr int IMAGE_LEFT = 120; // the dialog's image position in the client area
constexpr int MARGIN = 10;
constexpr int FRAMEWORK_RUNS = 21; // odd: the median is one of the runs
constexpr int SETPIXEL_RUNS = 5;

double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Until the screen has it: the window's pending paint (the port's BitBlt of the bitmap) done,
// and GDI's queue emptied.
void Finish(HWND window)
{
    UpdateWindow(window);
    GdiFlush();
}

double TimeFrameworkRepaint(HWND window)
{
    const double start = Now();
    RepaintProgramDialog();
    Finish(window);
    return Now() - start;
}

// The picture the dialog shows at N = 512, one SetPixel a pixel, as a program without an
// off-screen surface draws it.
double TimeSetPixelRepaint(HWND window)
{
    const unsigned char* p = GetFrameBuffer();
    const double start = Now();
    HDC dc = GetDC(window);
    for (int y = 0; y < SIDE; ++y)
    {
        for (int x = 0; x < SIDE; ++x)
        {
            const int s = y * RENDER_WIDTH + x;
            SetPixel(dc, x + IMAGE_LEFT, y + MARGIN, RGB(p[4 * s], p[4 * s + 1], p[4 * s + 2]));
        }
    }
    ReleaseDC(window, dc);
    Finish(window);
    return Now() - start;
}

void CALLBACK RunBenchmark(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    HWND window = FindWindowW(nullptr, L"quorle");
    if (window == nullptr)
    {
        std::fprintf(stderr, "repaint_bench: the dialog did not open\n");
        ExitProcess(1);
    }
    // The client size at which the dialog draws its image at N = 512.
    RECT frame{0, 0, IMAGE_LEFT + SIDE + MARGIN, SIDE + 2 * MARGIN};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    Render();                     // the sphere, as after a click on Render
    TimeFrameworkRepaint(window); // the first paint after the resize also erases

    std::vector<double> framework, setpixel;
    for (int i = 0; i < FRAMEWORK_RUNS; ++i)
        framework.push_back(TimeFrameworkRepaint(window));
    for (int i = 0; i < SETPIXEL_RUNS; ++i)
        setpixel.push_back(TimeSetPixelRepaint(window));
    const double framework_ms = Median(framework);
    const double setpixel_ms = Median(setpixel);
    std::printf("full repaint at N = %d, medians of %d and %d runs:\n", SIDE, FRAMEWORK_RUNS,
                SETPIXEL_RUNS);
    std::printf("  framework surface and one BitBlt: %9.2f ms\n", framework_ms);
    std::printf("  %d GDI SetPixel calls:       %9.2f ms\n", SIDE * SIDE, setpixel_ms);
    std::printf("  SetPixel / framework:            %9.1f x\n", setpixel_ms / framework_ms);
    std::fflush(stdout);
    // The close box: the dialog ends as a user would end it.
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}
} // namespace

int main()
{
    // Fires inside the dialog's modal loop, once the dialog is up.
    SetTimer(nullptr, 0, 200, RunBenchmark);
    return RunProgram();
}
