// quorle-e2e: probe a display, show quorle on a private Xvfb (demo), time it (bench) or set it
// beside a plain GTK program (peer), or lend the harness to a test written in another language
// (xvfb, focus, key, expect).
#include "deadline.h"
#include "expected_image.h"
#include "png_writer.h"
#include "process_memory.h"
#include "quorle_session.h"
#include "runtime_dir.h"
#include "xvfb_server.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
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
    "       quorle-e2e bench [RUNS] [PROGRAM...]  median ms to the first picture and to the\n"
    "                                             rendered picture and the peak memory, under\n"
    "                                             Xvfb, the programs side by side\n"
    "       quorle-e2e peer RUNS QUORLE PEER      CPU per resize, start to the first picture\n"
    "                                             and peak memory of quorle and a plain GTK\n"
    "                                             peer, at Xft.dpi 96 and 192\n"
    "       quorle-e2e xvfb COMMAND [ARG...]      run COMMAND on a private Xvfb with a private\n"
    "                                             XDG_RUNTIME_DIR; its status,\n"
    "                                             77 when COMMAND or Xvfb is not installed\n"
    "       quorle-e2e focus TITLE                focus the window titled TITLE on $DISPLAY\n"
    "       quorle-e2e key KEY [MODIFIER...]      type KEY with MODIFIERs held (keysym names)\n"
    "       quorle-e2e expect gradient|sphere     wait until quorle on $DISPLAY shows it\n";

// ctest's SKIP_RETURN_CODE for the tests this tool runs.
constexpr int SKIPPED = 77;

// An empty result means no program was built in, and main then requires one on the command line.
std::string DefaultProgram()
{
#ifdef QUORLE_PROGRAM
    return QUORLE_PROGRAM;
#else
    return "";
#endif
}

std::string DisplayFromEnvironment()
{
    const char* display = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as not set.
    if (!display || !*display)
        throw std::runtime_error("DISPLAY is not set");
    return display;
}

int Probe()
{
    // With a null name Xlib reads DISPLAY itself, so an unset variable and an unreachable server
    // both end as status 1, without a message.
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
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first; death by
    // a signal fails here too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("quorle " + CChildProcess::DescribeStatus(status));
}

// A GTK button eases into its hover and focus looks over a few frames; with the easing off, the
// dialog a demo saves is the same picture run after run, whatever frame the capture falls on.
class CStillToolkitSettings
{
public:
    CStillToolkitSettings()
    {
        m_home.Make("demo-config");
        const std::filesystem::path gtk = std::filesystem::path(m_home.Path()) / "gtk-3.0";
        std::filesystem::create_directory(gtk);
        // The temporary stream is closed at the end of this statement, so the settings are
        // complete before a program can be started with them.
        std::ofstream(gtk / "settings.ini") << "[Settings]\ngtk-enable-animations=false\n";
    }
    // The variable names the parent directory, because GTK looks for gtk-3.0/settings.ini below
    // it.
    ENVIRONMENT Environment() const { return {{"XDG_CONFIG_HOME", m_home.Path()}}; }

private:
    CRuntimeDir m_home;
};

int Demo(const std::string& screenshot, const std::string& program)
{
    CXvfbServer server;
    server.Start();
    const CStillToolkitSettings settings;
    CQuorleSession quorle(server.DisplayName(), program, settings.Environment());
    quorle.WaitForImage(FRAME_GRADIENT);
    quorle.Click(RENDER_BUTTON_DLU);
    WritePng(screenshot, quorle.WaitForImage(FRAME_SPHERE));
    Close(quorle);
    std::printf("%s\n", screenshot.c_str());
    return 0;
}

// The command's own output comes after it ends: the harness keeps a child's output in a file.
int RunOnXvfb(const std::vector<std::string>& command)
{
    if (!CXvfbServer::Installed())
    {
        std::fprintf(stderr,
                     "quorle-e2e xvfb: Xvfb is not installed (scripts/setup installs it)\n");
        return SKIPPED;
    }
    CXvfbServer server;
    server.Start();
    // A runtime directory of its own: what the command starts there (the accessibility bus's
    // socket) is no other session's.
    CRuntimeDir runtime_dir;
    runtime_dir.Make("xvfb");
    CChildProcess child;
    try
    {
        child.Start(command,
                    {{"DISPLAY", server.DisplayName()}, {"XDG_RUNTIME_DIR", runtime_dir.Path()}},
                    SIGTERM, -1, {"WAYLAND_DISPLAY"});
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "quorle-e2e xvfb: %s (scripts/setup installs it)\n", e.what());
        // Whatever exception Start throws is reported as a skip, not as a failure.
        return SKIPPED;
    }
    // No deadline of its own: the caller's (ctest's TIMEOUT) ends a command that hangs, and
    // this tool's death then ends the command and the server.
    int status = 0;
    // A day stands in for having no limit; false means that even this ran out, and status is then
    // not used.
    const bool ended = child.WaitExit(std::chrono::hours(24), &status);
    std::fputs(child.Stderr().c_str(), stdout);
    // The command's status passes through unchanged, so a command that itself returns 77 also
    // counts as skipped. One ended by a signal has no exit status and falls through to 1.
    if (ended && WIFEXITED(status))
        return WEXITSTATUS(status);
    std::fprintf(stderr, "quorle-e2e xvfb: %s %s\n", command[0].c_str(),
                 ended ? CChildProcess::DescribeStatus(status).c_str() : "did not end");
    return 1;
}

int Focus(const std::string& title)
{
    CXDisplay x(DisplayFromEnvironment());
    // The window may still be about to appear: the title is awaited for up to WINDOW_TIMEOUT
    // before the focus moves.
    x.Focus(x.WaitForTitle(title, WINDOW_TIMEOUT));
    return 0;
}

int Key(const std::string& key, const std::vector<std::string>& modifiers)
{
    CXDisplay x(DisplayFromEnvironment());
    // These pointers borrow the text of the strings in modifiers, which outlive the call to Key.
    std::vector<const char*> held;
    for (const std::string& m : modifiers)
        held.push_back(m.c_str());
    x.Key(key.c_str(), held);
    return 0;
}

int Expect(const std::string& what)
{
    // Checked before connecting, so a misspelt word fails at once instead of after a wait for the
    // window.
    if (what != "gradient" && what != "sphere")
        throw std::runtime_error("expect takes gradient or sphere, not " + what);
    CXDisplay x(DisplayFromEnvironment());
    const WINDOW_ID main = x.WaitForTitle(MAIN_TITLE, WINDOW_TIMEOUT);
    // The lambda takes a fresh capture whenever the wait asks for one, so a picture drawn later is
    // still found.
    WaitForDialogView([&] { return x.Capture(main); },
                      what == "gradient" ? FRAME_GRADIENT : FRAME_SPHERE);
    return 0;
}

// Takes a copy, so sorting leaves the caller's run order alone. An even count averages the middle
// two: 4, 8, 10, 20 gives 9. The values must not be empty, which main ensures by demanding at
// least one run.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One program's measurements, with one entry per run in each vector.
struct FIGURES
{
    std::vector<double> to_gradient, to_sphere, peak_mib;
};

// Runs of 12, 10 and 17 ms give "12.0 ms (10.0-17.0)". Like Median, this needs at least one value.
std::string Cell(const std::vector<double>& values, const char* unit)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.1f %s (%.1f-%.1f)", Median(values), unit,
                  *std::min_element(values.begin(), values.end()),
                  *std::max_element(values.begin(), values.end()));
    return text;
}

// The programs take turns run by run, so that a change of the machine's load hits them alike.
int Bench(int runs, const std::vector<std::string>& programs)
{
    CXvfbServer server;
    server.Start();
    std::vector<FIGURES> figures(programs.size());
    for (int run = 0; run < runs; ++run)
    {
        for (std::size_t i = 0; i < programs.size(); ++i)
        {
            CQuorleSession quorle(server.DisplayName(), programs[i]);
            quorle.WaitForImage(FRAME_GRADIENT);
            figures[i].to_gradient.push_back(quorle.MillisecondsSinceStart());
            const double clicked = quorle.MillisecondsSinceStart();
            quorle.Click(RENDER_BUTTON_DLU);
            quorle.WaitForImage(FRAME_SPHERE);
            figures[i].to_sphere.push_back(quorle.MillisecondsSinceStart() - clicked);
            figures[i].peak_mib.push_back(ReadProcessMemory(quorle.Pid()).peak_kb / 1024.0);
            Close(quorle);
        }
    }
    std::printf("under Xvfb, median (min-max) of %d runs each, the programs taking turns; the "
                "screen polled every ~1 ms\n\n| |",
                runs);
    for (const std::string& program : programs)
        std::printf(" %s |", std::filesystem::path(program).filename().c_str());
    std::printf("\n|---|");
    for (std::size_t i = 0; i < programs.size(); ++i)
        std::printf("---|");
    const auto row = [&](const char* what, std::vector<double> FIGURES::*values, const char* unit)
    {
        std::printf("\n| %s |", what);
        for (const FIGURES& f : figures)
            std::printf(" %s |", Cell(f.*values, unit).c_str());
    };
    row("start to the gradient on screen", &FIGURES::to_gradient, "ms");
    row("Render click to the sphere on screen", &FIGURES::to_sphere, "ms");
    row("peak resident memory (VmHWM) after Render", &FIGURES::peak_mib, "MiB");
    std::printf("\n");
    return 0;
}

// CPU time of every thread of a process so far, in milliseconds (the scheduler's own count).
double CpuMilliseconds(pid_t pid)
{
    double total = 0;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
    {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long on_cpu_ns = 0;
        if (stat >> on_cpu_ns)
            total += on_cpu_ns / 1e6;
    }
    return total;
}

// Within two levels a channel: cairo's nearest filter under a scale that is not a whole number
// may show a source pixel's neighbour (platform notes), whose colour differs by so much.
bool Near(const RGB_PIXEL& a, const RGB_PIXEL& b)
{
    return std::abs(a.red - b.red) <= 2 && std::abs(a.green - b.green) <= 2 &&
           std::abs(a.blue - b.blue) <= 2;
}

// Whether a client shows `content` as the largest square at the resolution's origin: its
// corners and centre, and the face just right of it.
bool PictureShown(const CRgbImage& client, const DISPLAY_SCALE& scale, FRAME_CONTENT content)
{
    const int side = scale.ImageSide(client.Width(), client.Height());
    if (side <= 1)
        return false;
    const int left = scale.Scaled(IMAGE_LEFT), top = scale.Scaled(IMAGE_TOP);
    const CRgbImage expected = ExpectedImage(content, side);
    for (const auto& [x, y] : {std::pair{0, 0},
                               {side - 1, 0},
                               {0, side - 1},
                               {side - 1, side - 1},
                               {side / 2, side / 2}})
        if (!Near(client.At(left + x, top + y), expected.At(x, y)))
            return false;
    return left + side >= client.Width() ||
           client.At(left + side, top + side - 1) == DialogFace(client);
}

void WaitForPicture(CQuorleSession& program, const DISPLAY_SCALE& scale, FRAME_CONTENT content)
{
    if (!WaitUntil(
            [&] { return PictureShown(program.X().Capture(program.MainWindow()), scale, content); },
            IMAGE_TIMEOUT, std::chrono::milliseconds(1)))
        throw std::runtime_error(std::string("no ") + Describe(content) + " shown\n" +
                                 program.Context());
}

struct PEER_FIGURES
{
    std::vector<double> first_frame, resize_cpu, peak_mib;
};

// quorle and the peer side by side on one Xvfb, at Xft.dpi 96 and 192, taking turns run by run:
// start to the first picture, the peak memory after Render, and then CPU per resize (each one
// shown before the next).
int BenchPeer(int runs, const std::string& quorle, const std::string& peer)
{
    constexpr int RESIZES = 60;
    CXvfbServer server;
    // Room for the largest window at twice the pixels.
    server.Start("2560x1600x24");
    const std::vector<std::string> programs = {quorle, peer};
    std::printf("under Xvfb, median (min-max) of %d runs each, the programs taking turns; %d "
                "resizes a run, each waited for on the screen; GDK_GL=disable for both\n\n",
                runs, RESIZES);
    std::printf("| Xft.dpi | figure | quorle | peer | quorle / peer |\n|---|---|---|---|---|\n");
    for (const DISPLAY_SCALE& scale : {SCALE_1X, SCALE_2X})
    {
        CXDisplay(server.DisplayName())
            .SetResources("Xft.dpi:\t" + std::to_string(scale.dpi) + "\n");
        std::vector<PEER_FIGURES> figures(programs.size());
        for (int run = 0; run < runs; ++run)
        {
            for (std::size_t i = 0; i < programs.size(); ++i)
            {
                // quorle turns GDK's OpenGL off itself (its start would load the GL driver);
                // the peer runs the same way, so that the figures compare the programs' own parts.
                CQuorleSession program(server.DisplayName(), programs[i], {{"GDK_GL", "disable"}});
                program.SetScale(scale);
                WaitForPicture(program, scale, FRAME_GRADIENT);
                figures[i].first_frame.push_back(program.MillisecondsSinceStart());
                program.Click(RENDER_BUTTON_DLU);
                WaitForPicture(program, scale, FRAME_SPHERE);
                figures[i].peak_mib.push_back(ReadProcessMemory(program.Pid()).peak_kb / 1024.0);
                const double cpu = CpuMilliseconds(program.Pid());
                for (int r = 0; r < RESIZES; ++r)
                {
                    const int width = scale.Scaled(560 + 37 * (r % 5));
                    const int height = scale.Scaled(430 + 29 * (r % 3));
                    program.X().Resize(program.MainWindow(), width, height,
                                       std::chrono::milliseconds(2000));
                    WaitForPicture(program, scale, FRAME_SPHERE);
                }
                figures[i].resize_cpu.push_back((CpuMilliseconds(program.Pid()) - cpu) / RESIZES);
                program.X().SendCloseBox(program.MainWindow());
                program.WaitExit();
            }
        }
        const auto row =
            [&](const char* what, std::vector<double> PEER_FIGURES::*values, const char* unit)
        {
            std::printf("| %d | %s | %s | %s | %.2f |\n", scale.dpi, what,
                        Cell(figures[0].*values, unit).c_str(),
                        Cell(figures[1].*values, unit).c_str(),
                        Median(figures[0].*values) / Median(figures[1].*values));
        };
        row("CPU per resize", &PEER_FIGURES::resize_cpu, "ms");
        row("start to the first picture", &PEER_FIGURES::first_frame, "ms");
        row("peak resident memory (VmHWM) after Render", &PEER_FIGURES::peak_mib, "MiB");
    }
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
        if (mode == "xvfb" && args.size() >= 2)
            return RunOnXvfb({args.begin() + 1, args.end()});
        if (mode == "focus" && args.size() == 2)
            return Focus(args[1]);
        if (mode == "key" && args.size() >= 2)
            return Key(args[1], {args.begin() + 2, args.end()});
        if (mode == "expect" && args.size() == 2)
            return Expect(args[1]);
        if (mode == "demo" && (args.size() == 2 || args.size() == 3))
        {
            const std::string program = args.size() == 3 ? args[2] : DefaultProgram();
            if (!program.empty())
                return Demo(args[1], program);
        }
        if (mode == "peer" && args.size() == 4 && std::atoi(args[1].c_str()) > 0)
            return BenchPeer(std::atoi(args[1].c_str()), args[2], args[3]);
        if (mode == "bench")
        {
            const int runs = args.size() >= 2 ? std::atoi(args[1].c_str()) : 5;
            std::vector<std::string> programs(args.begin() + std::min<std::size_t>(args.size(), 2),
                                              args.end());
            if (programs.empty() && !DefaultProgram().empty())
                programs.push_back(DefaultProgram());
            if (runs > 0 && !programs.empty())
                return Bench(runs, programs);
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
