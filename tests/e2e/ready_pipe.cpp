// Reading a server's ready line, with a deadline, from a pipe it inherited.
#include "ready_pipe.h"

#include "deadline.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// Gathers bytes in short polls until a newline, the pipe's end or the deadline; the parent must
// close its own write end first, or a server's death would never show as end of file.
CReadyPipe::CReadyPipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    m_read = ends[0];
    m_write = ends[1];
}

CReadyPipe::~CReadyPipe()
{
    CloseWriteEnd();
    close(m_read);
}

void CReadyPipe::CloseWriteEnd()
{
    if (m_write >= 0)
        close(m_write);
    // With -1 set, the destructor's repeat call does not close a number since reused.
    m_write = -1;
}

std::string CReadyPipe::ReadLine(std::chrono::milliseconds timeout)
{
    const CDeadline deadline(timeout);
    std::string line;
    while (!deadline.Expired())
    {
        pollfd ready{m_read, POLLIN, 0};
        // Wakes at least every 100 ms to check the deadline again.
        const int polled = poll(&ready, 1, 100);
        if (polled < 0 && errno != EINTR)
            break;
        if (polled <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(m_read, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
        // Anything read after the newline is dropped.
        if (const std::size_t end = line.find('\n'); end != std::string::npos)
            return line.substr(0, end);
    }
    return {};
}
