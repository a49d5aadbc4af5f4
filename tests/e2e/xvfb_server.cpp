// Starting Xvfb with -displayfd: it takes a free display and writes the number once it listens.
#include "xvfb_server.h"

#include "deadline.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
// Xvfb is up in well under a second; this covers a heavily loaded machine.
constexpr auto START_TIMEOUT = std::chrono::seconds(30);

// Closes its descriptor however the scope is left.
class CFileDescriptor
{
public:
    explicit CFileDescriptor(int fd) : m_fd(fd) {}
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    ~CFileDescriptor() { Close(); }

    int Get() const { return m_fd; }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// What arrives on `fd` up to a newline, the end of the stream or the deadline.
std::string ReadLine(int fd, const CDeadline& deadline)
{
    std::string line;
    while (!deadline.Expired())
    {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, 100);
        if (polled < 0 && errno != EINTR)
            break;
        if (polled <= 0)
            continue;
        char buffer[16];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
        if (const std::size_t end = line.find('\n'); end != std::string::npos)
            return line.substr(0, end);
    }
    return {};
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
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    CFileDescriptor number_in(ends[0]), number_out(ends[1]);
    // SIGTERM on our death lets Xvfb remove its socket file. With -displayfd Xvfb writes no
    // lock file and replaces a display's socket file: what keeps two servers off one display
    // is its abstract socket, which only one process can hold, so "-nolisten local" (no
    // abstract socket) must not be given. -noreset: a server resets when its last client
    // leaves and refuses connections meanwhile, and the tests' clients come and go.
    m_process = std::make_unique<CChildProcess>();
    m_process->Start({"Xvfb", "-displayfd", std::to_string(number_out.Get()), "-screen", "0",
                      "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                     {}, SIGTERM, number_out.Get());
    // Ours closed, the pipe ends when Xvfb does.
    number_out.Close();
    const std::string number = ReadLine(number_in.Get(), CDeadline(START_TIMEOUT));
    if (!number.empty() && m_process->Running())
    {
        m_display_name = ":" + number;
        return;
    }
    // The pipe also ends as Xvfb exits, a moment before the exit can be seen.
    const bool ended = m_process->WaitExit(std::chrono::milliseconds(2000), nullptr);
    std::string failure = ended ? "Xvfb ended at start"
                                : "Xvfb did not report its display within " +
                                      std::to_string(START_TIMEOUT.count()) + " s";
    const std::string output = m_process->Stderr();
    if (!output.empty())
        failure += "; its output:\n" + output;
    m_process.reset();
    throw std::runtime_error(failure);
}
