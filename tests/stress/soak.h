// The soak: a long random run of a user's actions on quorle under a window manager.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

struct SOAK_OPTIONS
{
    std::string program;
    std::string openbox_config;
    std::uint64_t seed = 20261222;
    int events = 5000;
    std::chrono::seconds time_limit{120};
    // How far the program's own memory (RssAnon: heap and stacks) at the end may lie above
    // what it was after the first Render; negative: not checked (a sanitizer's allocator keeps
    // freed memory in quarantine on purpose). VmRSS is not the measure: it also counts the
    // shared-memory segments cairo uploads pictures through, which it swaps for others as the
    // window's size changes (seed 2002: VmRSS +60.7 % after 5,000 events, +0.1 % after
    // 15,000, RssAnon +1.9 % and +1.4 %).
    double rss_tolerance = 0.10;
};

struct SOAK_RESULT
{
    int events = 0;
    double seconds = 0;
    long rss_after_first_render_kb = 0;
    long rss_at_end_kb = 0;
    long peak_rss_kb = 0;
    long anonymous_after_first_render_kb = 0; // RssAnon: heap and stacks, without code pages
    long anonymous_at_end_kb = 0;
    int resizes = 0;
    int largest_side = 0;
    int renders = 0; // clicks, Space and Enter on Render
    int menus = 0;   // system menus opened
    int about_boxes = 0;
    int minimised = 0;
    int maximised = 0;
    int picture_checks = 0;
};

// Runs the soak on a private Xvfb with openbox, writing its progress to `log`. Throws
// std::runtime_error, naming the seed and the last actions, when quorle fails.
SOAK_RESULT RunSoak(const SOAK_OPTIONS& options, std::FILE* log);
