// quorle-e2e: probe a display, show quorle on a private Xvfb (demo), or time it (bench).
#include "png_writer.h"
#include "quorle_session.h"
#include "xvfb_server.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <sys/wait.h>

namespace
{
constexpr char USAGE[] =
    "usage: quorle-e2e probe                      does $DISPLAY accept a client?\n"
    "       quorle-e2e demo SCREENSHOT [PROGRAM]  run quorle on a private Xvfb, press Render,\n"
    "                                             save the dialog as PNG, close it\n"
    "       quorle-e2e bench [RUNS] [PROGRAM]     median ms to the first picture and to the\n"
    "                                             rendered picture, under Xvfb\n";

std::string DefaultProgram()
{
#ifdef QUORLE_PROGRAM
    return QUORLE_PROGRAM;
#else
    return "";
#endif
}

int Probe()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    XCloseDisplay(display);
    return 0;
}

// Closes the dialog through the close box and checks that the program ends cleanly.
void Close(CQuorleSession& quorle)
{
    quorle.X().SendCloseBox(quorle.MainWindow());
    const int status = quorle.WaitExit();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("quorle " + CChildProcess::DescribeStatus(status));
}

int Demo(const std::string& screenshot, const std::string& program)
{
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), program);
    quorle.WaitForImage(FRAME_GRADIENT);
    quorle.Click(RENDER_BUTTON);
    WritePng(screenshot, quorle.WaitForImage(FRAME_SPHERE));
    Close(quorle);
    std::printf("%s\n", screenshot.c_str());
    return 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Bench(int runs, const std::string& program)
{
    CXvfbServer server;
    server.Start();
    std::vector<double> to_gradient, to_sphere;
    for (int run = 0; run < runs; ++run)
    {
        CQuorleSession quorle(server.DisplayName(), program);
        quorle.WaitForImage(FRAME_GRADIENT);
        to_gradient.push_back(quorle.MillisecondsSinceStart());
        const double clicked = quorle.MillisecondsSinceStart();
        quorle.Click(RENDER_BUTTON);
        quorle.WaitForImage(FRAME_SPHERE);
        to_sphere.push_back(quorle.MillisecondsSinceStart() - clicked);
        Close(quorle);
    }
    std::printf("quorle under Xvfb, median of %d runs (polling the screen every ~1 ms):\n", runs);
    std::printf("  start to gradient on screen:  %7.1f ms  (min %.1f, max %.1f)\n",
                Median(to_gradient), *std::min_element(to_gradient.begin(), to_gradient.end()),
                *std::max_element(to_gradient.begin(), to_gradient.end()));
    std::printf("  Render click to sphere shown: %7.1f ms  (min %.1f, max %.1f)\n",
                Median(to_sphere), *std::min_element(to_sphere.begin(), to_sphere.end()),
                *std::max_element(to_sphere.begin(), to_sphere.end()));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string mode = args.empty() ? "" : args[0];
    try
    {
        if (mode == "probe" && args.size() == 1)
            return Probe();
        if (mode == "demo" && (args.size() == 2 || args.size() == 3))
        {
            const std::string program = args.size() == 3 ? args[2] : DefaultProgram();
            if (!program.empty())
                return Demo(args[1], program);
        }
        if (mode == "bench" && args.size() <= 3)
        {
            const int runs = args.size() >= 2 ? std::atoi(args[1].c_str()) : 5;
            const std::string program = args.size() == 3 ? args[2] : DefaultProgram();
            if (runs > 0 && !program.empty())
                return Bench(runs, program);
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "quorle-e2e %s: %s\n", mode.c_str(), e.what());
        return 1;
    }
    std::fputs(USAGE, stderr);
    return 2;
}
