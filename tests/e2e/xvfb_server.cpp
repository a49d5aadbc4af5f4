// Finding a free display, starting Xvfb on it and waiting for it to accept clients.
#include "xvfb_server.h"

#include "deadline.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <csignal>

#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int FIRST_DISPLAY = 50;
constexpr int LAST_DISPLAY = 250;
// Losing a race for a display costs a few milliseconds; a server that cannot start at all
// fails the same way every time.
constexpr int MAX_ATTEMPTS = 20;
constexpr auto START_TIMEOUT = std::chrono::seconds(15);

std::string DisplayNameOf(int number)
{
    // Appended rather than `":" + std::to_string(...)`, which trips GCC 12's -Wrestrict.
    std::string name = ":";
    name += std::to_string(number);
    return name;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A server may also hold the display's abstract socket, which Xlib tries first, after its
// socket file is gone (while it shuts down, or when the file was removed under it).
bool AbstractSocketInUse(const std::string& socket_path)
{
    std::ifstream sockets("/proc/net/unix");
    std::string line;
    const std::string name = " @" + socket_path;
    while (std::getline(sockets, line))
        if (line.size() >= name.size() &&
            line.compare(line.size() - name.size(), name.size(), name) == 0)
            return true;
    return false;
}

bool DisplayInUse(int number)
{
    const std::string n = std::to_string(number);
    const std::string socket_path = "/tmp/.X11-unix/X" + n;
    return Exists(socket_path) || Exists("/tmp/.X" + n + "-lock") ||
           AbstractSocketInUse(socket_path);
}

// The pid written into a display's lock file by the server that holds it, or -1.
pid_t LockOwner(int number)
{
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    long pid = -1;
    if (!(lock >> pid))
        return -1;
    return static_cast<pid_t>(pid);
}
} // namespace

bool CXvfbServer::Installed()
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0)
            return true;
    return false;
}

void CXvfbServer::Start()
{
    // Test binaries start together; beginning each scan at its own place (by pid) keeps
    // them from racing for the same first free display.
    constexpr int COUNT = LAST_DISPLAY - FIRST_DISPLAY + 1;
    const int offset = static_cast<int>(getpid() % COUNT);
    std::string failure;
    int attempts = 0;
    for (int i = 0; i < COUNT && attempts < MAX_ATTEMPTS; ++i)
    {
        const int number = FIRST_DISPLAY + (offset + i) % COUNT;
        if (DisplayInUse(number))
            continue;
        ++attempts;
        if (TryDisplay(number, &failure))
            return;
        failure = DisplayNameOf(number) + ": " + failure;
    }
    throw std::runtime_error(
        "cannot start Xvfb on a free display of :" + std::to_string(FIRST_DISPLAY) +
        "..:" + std::to_string(LAST_DISPLAY) + " (" + std::to_string(attempts) +
        " tried); the last one, " + (failure.empty() ? "none was free" : failure));
}

bool CXvfbServer::TryDisplay(int number, std::string* failure)
{
    const std::string name = DisplayNameOf(number);
    // SIGTERM on our death lets Xvfb remove its lock file and socket. No abstract socket
    // ("-nolisten local"): one left by a server that is still shutting down would catch our
    // clients, while the socket file and the lock file tell the truth. -noreset: a server
    // resets when its last client leaves and refuses connections meanwhile, and the
    // harness's probe below is such a last client.
    m_process = std::make_unique<CChildProcess>();
    m_process->Start({"Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-nolisten",
                      "local", "-noreset"},
                     {}, SIGTERM);
    Display* display = nullptr;
    const bool up = WaitUntil(
        [&]
        {
            if (!m_process->Running())
                return true;
            display = XOpenDisplay(name.c_str());
            return display != nullptr;
        },
        START_TIMEOUT, std::chrono::milliseconds(10));
    if (display)
        XCloseDisplay(display);
    // A client may reach another server that won the race for this display: the lock
    // file names the one that holds it.
    if (up && display && m_process->Running() && LockOwner(number) == m_process->Pid())
    {
        m_display_name = name;
        return true;
    }
    const std::string output = m_process->Stderr();
    if (!up)
        *failure = "Xvfb did not accept connections within " +
                   std::to_string(START_TIMEOUT.count()) + " s";
    else if (!m_process->Running())
        *failure = "Xvfb ended at start";
    else
        *failure = "the display was taken by another server";
    if (!output.empty())
        *failure += "; its output:\n" + output;
    m_process.reset();
    return false;
}
