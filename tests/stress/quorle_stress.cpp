// quorle-stress: the soak under openbox, and a smoke run of an installed quorle.
#include "quorle_session.h"
#include "soak.h"
#include "xvfb_server.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{
constexpr char USAGE[] =
    "usage: quorle-stress soak PROGRAM OPENBOX_RC [--seed N] [--events N] [--seconds N]\n"
    "                          [--rss-tolerance PERCENT|none]\n"
    "           random user actions under openbox on a private Xvfb; prints the figures\n"
    "       quorle-stress smoke PROGRAM\n"
    "           start PROGRAM on a private Xvfb, check the gradient, Render, the sphere,\n"
    "           and that Escape ends it with status 0 and no output\n";

// args[0] is the mode, then come the program and openbox's file, which main has checked are there,
// and name and value pairs from index 3. A value that is no number makes std::stoi and its like
// throw std::invalid_argument, which main answers with the usage.
int Soak(const std::vector<std::string>& args)
{
    SOAK_OPTIONS options;
    options.program = args.at(1);
    // openbox reads a relative path from its own working directory.
    options.openbox_config = std::filesystem::absolute(args.at(2)).string();
    // Stops before a name without a value: with `soak P RC --seed` the size is 4, so 3 + 1 < 4
    // fails and the check below reports the option.
    for (std::size_t i = 3; i + 1 < args.size(); i += 2)
    {
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        if (name == "--seed")
            options.seed = std::stoull(value);
        else if (name == "--events")
            options.events = std::stoi(value);
        else if (name == "--seconds")
            options.time_limit = std::chrono::seconds(std::stoi(value));
        else if (name == "--rss-tolerance")
            options.rss_tolerance = value == "none" ? -1.0 : std::stod(value) / 100.0;
        else
            throw std::invalid_argument("unknown option " + name);
    }
    // Three fixed arguments plus whole pairs make an odd count, so an even one means the last name
    // stands alone.
    if (args.size() % 2 == 0)
        throw std::invalid_argument("option " + args.back() + " has no value");

    const SOAK_RESULT r = RunSoak(options, stdout);
    // Starting with 100.0 keeps the division in floating point: from 20000 kB to 25000 kB gives
    // 25.0. A shrinking heap gives a negative figure.
    const double growth = 100.0 * (r.anonymous_at_end_kb - r.anonymous_after_first_render_kb) /
                          r.anonymous_after_first_render_kb;
    std::printf("soak: %d events in %.1f s (seed %llu)\n", r.events, r.seconds,
                static_cast<unsigned long long>(options.seed));
    std::printf("soak: %d resizes (largest side %d), %d Renders, %d system menus, %d About "
                "boxes, %d minimised, %d maximised, %d picture checks\n",
                r.resizes, r.largest_side, r.renders, r.menus, r.about_boxes, r.minimised,
                r.maximised, r.picture_checks);
    // A negative tolerance stands for no limit. Otherwise the fraction is turned back into whole
    // percent: 0.5 prints as "+50 %".
    const std::string limit =
        options.rss_tolerance < 0
            ? "none"
            : "+" + std::to_string(static_cast<int>(options.rss_tolerance * 100)) + " %";
    std::printf("soak: RssAnon (heap and stacks) %ld kB after the first Render, %ld kB at the "
                "end (%+.1f %%, limit %s)\n",
                r.anonymous_after_first_render_kb, r.anonymous_at_end_kb, growth, limit.c_str());
    std::printf("soak: VmRSS %ld kB after the first Render, %ld kB at the end, peak %ld kB\n",
                r.rss_after_first_render_kb, r.rss_at_end_kb, r.peak_rss_kb);
    std::printf("soak: passed; the picture was right, and Escape ended quorle with status 0\n");
    return 0;
}

// Returns 0 or throws; main turns the exception into status 1.
int Smoke(const std::string& program)
{
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), program);
    // Each picture is awaited before the next input, so Render is clicked on a dialog already
    // drawn and Escape comes after the sphere.
    quorle.WaitForImage(FRAME_GRADIENT);
    quorle.Click(RENDER_BUTTON_DLU);
    quorle.WaitForImage(FRAME_SPHERE);
    quorle.X().Focus(quorle.MainWindow());
    quorle.X().Key("Escape");
    const int status = quorle.WaitExit();
    // The status is as wait gives it: WEXITSTATUS means something only after WIFEXITED, and an end
    // by a signal fails here too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("quorle " + CChildProcess::DescribeStatus(status));
    // Looked at after the exit, so that what quorle writes while closing counts as well.
    if (!quorle.Output().empty())
        throw std::runtime_error("quorle wrote to its output:\n" + quorle.Output());
    std::printf("smoke: %s showed the gradient, then the sphere, and ended with status 0\n",
                program.c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments the mode is empty, matches neither branch and leads to the usage.
    const std::string mode = args.empty() ? "" : args[0];
    try
    {
        if (mode == "soak" && args.size() >= 3)
            return Soak(args);
        if (mode == "smoke" && args.size() == 2)
            return Smoke(args[1]);
    }
    catch (const std::invalid_argument& e)
    {
        // Caught ahead of std::exception, its base, and does not return: control goes on to the
        // usage and status 2.
        std::fprintf(stderr, "quorle-stress: %s\n", e.what());
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "quorle-stress %s: %s\n", mode.c_str(), e.what());
        return 1;
    }
    // Reached by an unknown mode, a wrong number of arguments or a bad option. Status 2 keeps
    // these apart from a run that failed, which ends with 1.
    std::fputs(USAGE, stderr);
    return 2;
}
