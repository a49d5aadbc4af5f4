// Starting and stopping Xvfb: it picks a free display itself and writes its number to a pipe.
#include "test_x_server.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

bool CTestXServer::Available()
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0)
            return true;
    return false;
}

bool CTestXServer::Start(std::string* error)
{
    int number_pipe[2];
    // A file, not a pipe: Xvfb keeps writing warnings, and a closed pipe would kill it.
    char log_path[] = "/tmp/quorle-xvfb-XXXXXX";
    const int log = mkstemp(log_path);
    if (log < 0 || pipe2(number_pipe, O_CLOEXEC) != 0)
    {
        *error = "cannot set up Xvfb's pipe and log";
        return false;
    }
    unlink(log_path);
    m_pid = fork();
    if (m_pid == 0)
    {
        // Gone with the test, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Xvfb's messages to the log, for a failure report; then the number to fd 3.
        dup2(log, STDERR_FILENO);
        dup2(log, STDOUT_FILENO);
        if (number_pipe[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(number_pipe[1], 3);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(number_pipe[1]);

    std::string number;
    // Xvfb writes the number once it listens; 20 s covers a loaded machine.
    pollfd poll_fd{number_pipe[0], POLLIN, 0};
    for (;;)
    {
        if (poll(&poll_fd, 1, 20000) <= 0)
            break;
        char c = 0;
        if (read(number_pipe[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(number_pipe[0]);
    if (number.empty())
    {
        Stop();
        char buffer[4096];
        const ssize_t length = pread(log, buffer, sizeof buffer, 0);
        *error = "Xvfb did not start: " + std::string(buffer, length > 0 ? length : 0);
        close(log);
        return false;
    }
    close(log);
    m_display_name = ":" + number;
    return true;
}

void CTestXServer::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    m_pid = -1;
}
