// What the Linux build shows, for the browser tests to hold the web port to: the program run
// over the headless port at a resolution, through a list of steps, writing the client's pixels
// (binary PPM) and one JSON line of its layout and states at each "shot".
//
// Usage: quorle_native_picture [--dpi N] OUT_DIR STEP...
//   render          clicks Render
//   resize:WxH      gives the client W x H device pixels
//   tab, shift+tab  presses Tab or Shift+Tab
//   menu            opens the system menu with Shift+F10 and dismisses it; "menu" in the next
//                   shot is what it showed
//   fixed-frame     from now on the platform can neither move, size nor restore the window,
//                   as in a browser page, where the browser's window is the frame
//   shot:NAME       writes OUT_DIR/NAME.ppm and prints the window as a JSON line
#include "quorle.h"
#include "resource.h"

#include "program_resources.h"
#include "ui/application.h"
#include "ui/headless/headless_port.h"
#include "ui/port/port.h"
#include "ui/port/surface.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text)
    {
        if (c == '"' || c == '\\')
            out += {'\\', static_cast<char>(c)};
        else if (c < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

std::string JsonRect(const RECTANGLE& r)
{
    std::ostringstream out;
    out << "[" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "]";
    return out.str();
}

bool WritePpm(const CSurface& screen, const std::string& path)
{
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << screen.Width() << " " << screen.Height() << "\n255\n";
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
        {
            const SCREEN_COLOR color = screen.At(x, y);
            const char rgb[3] = {static_cast<char>(color & 0xFF),
                                 static_cast<char>(color >> 8 & 0xFF),
                                 static_cast<char>(color >> 16 & 0xFF)};
            file.write(rgb, 3);
        }
    return static_cast<bool>(file);
}

// The window as the port was told it, beside the pixels.
std::string WindowJson(const std::string& name, const std::string& file, const CHeadlessWindow& w,
                       const std::vector<PORT_MENU_ITEM>& menu)
{
    std::ostringstream out;
    out << "{\"shot\":" << JsonString(name) << ",\"file\":" << JsonString(file)
        << ",\"caption\":" << JsonString(w.Desc().caption) << ",\"width\":" << w.Screen().Width()
        << ",\"height\":" << w.Screen().Height() << ",\"picture\":" << JsonRect(w.Picture())
        << ",\"description\":" << JsonString(w.PictureDescription()) << ",\"focus\":" << w.FocusId()
        << ",\"default\":" << w.DefaultId() << ",\"controls\":[";
    const char* comma = "";
    for (const PORT_CONTROL& control : w.Desc().controls)
    {
        out << comma << "{\"id\":" << control.id << ",\"kind\":" << control.kind
            << ",\"text\":" << JsonString(control.text) << ",\"rect\":" << JsonRect(control.rect)
            << "}";
        comma = ",";
    }
    out << "],\"menu\":[";
    comma = "";
    for (const PORT_MENU_ITEM& item : menu)
    {
        out << comma << "{\"separator\":" << (item.separator ? "true" : "false")
            << ",\"id\":" << item.id << ",\"text\":" << JsonString(item.text)
            << ",\"enabled\":" << (item.enabled ? "true" : "false")
            << ",\"default\":" << (item.is_default ? "true" : "false") << "}";
        comma = ",";
    }
    out << "]}";
    return out.str();
}

int Usage()
{
    std::cerr << "usage: quorle_native_picture [--dpi N] OUT_DIR "
                 "render|resize:WxH|tab|shift+tab|menu|fixed-frame|shot:NAME...\n";
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    int dpi = 96;
    if (args.size() >= 2 && args[0] == "--dpi")
    {
        dpi = std::atoi(args[1].c_str());
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || dpi <= 0)
        return Usage();
    const std::string out_dir = args[0];

    CHeadlessPort port;
    port.SetDpi(dpi);
    bool failed = false;
    const auto main_window = [&port] { return port.FindWindow("quorle"); };
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        const std::string& step = args[i];
        int width = 0, height = 0;
        if (step == "render")
            port.Post([=] { main_window()->UserClick(IDC_RENDER); });
        else if (step == "menu")
            port.Post(
                [=, &port]
                {
                    port.AnswerNextMenu(0);
                    main_window()->UserKey(KEY_F10, true);
                });
        else if (step == "fixed-frame")
            port.Post(
                [=]
                {
                    main_window()->SetCanMoveAndSize(false);
                    main_window()->SetCanRestore(false);
                });
        else if (step == "tab" || step == "shift+tab")
            port.Post([=] { main_window()->UserKey(KEY_TAB, step == "shift+tab"); });
        else if (std::sscanf(step.c_str(), "resize:%dx%d", &width, &height) == 2)
            port.Post([=] { main_window()->UserResize(width, height); });
        else if (step.rfind("shot:", 0) == 0)
            port.Post(
                [=, &port, &failed]
                {
                    const std::string name = step.substr(5);
                    const std::string file = out_dir + "/" + name + ".ppm";
                    if (!WritePpm(main_window()->Screen(), file))
                    {
                        std::cerr << "quorle_native_picture: cannot write " << file << "\n";
                        failed = true;
                    }
                    std::cout << WindowJson(name, file, *main_window(), port.LastMenu())
                              << std::endl;
                });
        else
            return Usage();
    }
    port.Post([=] { main_window()->UserKey(KEY_ESCAPE); });

    char* program[] = {argv[0], nullptr};
    const int status = RunApplication(theApp, port, ProgramResourceImage(), 1, program);
    if (port.RanOutOfSteps())
    {
        std::cerr << "quorle_native_picture: the program did not end when its steps did\n";
        return 1;
    }
    return failed ? 1 : status;
}
