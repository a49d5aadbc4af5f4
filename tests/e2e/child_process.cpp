// Starting, waiting for and stopping the harness's child processes.
#include "child_process.h"

#include "deadline.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Forks and executes a program with both output streams sent to an unlinked temporary file, then
// learns of its end by calling waitpid. Start sets the pid and the output descriptor; Running,
// WaitExit and Stop all go through Reap, which stores the wait status once, so asking again after
// the exit gives the same answer. Run wraps the whole cycle for a tool that must end with status
// 0. Destruction stops a child that is still running before it closes the file.
CChildProcess::~CChildProcess()
{
    Stop();
    if (m_output_fd >= 0)
        close(m_output_fd);
}

void CChildProcess::Start(const std::vector<std::string>& argv, const ENVIRONMENT& environment,
                          int parent_death_signal, int inherited_fd,
                          const std::vector<std::string>& removed)
{
    if (m_pid > 0)
        throw std::runtime_error("child process " + argv.at(0) + " started twice");

    // Unlinked at once: the output outlives neither the harness nor a crash of it. Close on
    // exec so that later children do not inherit it (dup2 clears the flag for this one).
    char output_template[] = "/tmp/quorle-e2e-output-XXXXXX";
    m_output_fd = mkostemp(output_template, O_CLOEXEC);
    if (m_output_fd < 0)
        throw std::runtime_error(std::string("cannot create an output file: ") + strerror(errno));
    unlink(output_template);

    // The child reports a failed exec through this pipe; a successful exec closes it.
    int exec_pipe[2];
    if (pipe2(exec_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe2: ") + strerror(errno));

    // Built before the fork. The pointers borrow argv's strings, and execvp needs the closing
    // null.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // Taken before the fork: if the parent dies, the child is handed to another process and its
    // getppid no longer matches this value.
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error(std::string("fork: ") + strerror(errno));
    if (m_pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, parent_death_signal);
        // The parent may have died before prctl took effect.
        if (getppid() != parent)
            _exit(127);
        // Both streams share one file offset, so stdout and stderr text lands in the order it was
        // written.
        dup2(m_output_fd, STDOUT_FILENO);
        dup2(m_output_fd, STDERR_FILENO);
        const int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, STDIN_FILENO);
        // Cleared here only, so that no other child started meanwhile inherits it.
        if (inherited_fd >= 0)
            fcntl(inherited_fd, F_SETFD, 0);
        // Removal comes first, so a name given in both lists ends up set to its value from
        // `environment`.
        for (const std::string& name : removed)
            unsetenv(name.c_str());
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        execvp(args[0], args.data());
        const int error = errno;
        [[maybe_unused]] ssize_t written = write(exec_pipe[1], &error, sizeof error);
        _exit(127);
    }
    // With our copy of the write end still open, the read below would never see end of file after
    // a successful exec.
    close(exec_pipe[1]);
    int exec_error = 0;
    // Blocks until the exec is settled: 0 bytes mean it succeeded, a whole int is the child's
    // errno.
    const ssize_t got = read(exec_pipe[0], &exec_error, sizeof exec_error);
    close(exec_pipe[0]);
    if (got == static_cast<ssize_t>(sizeof exec_error))
    {
        // The child exits right after writing the error, so this blocking wait is short. Clearing
        // m_pid then makes the other methods see no child.
        Reap(true);
        m_pid = -1;
        throw std::runtime_error("cannot run " + argv[0] + ": " + strerror(exec_error));
    }
}

bool CChildProcess::OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    // Empty entries are skipped: "/usr/bin::/bin" tests two directories.
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::string CChildProcess::Run(const std::vector<std::string>& argv, const ENVIRONMENT& environment,
                               std::chrono::milliseconds timeout,
                               const std::vector<std::string>& removed)
{
    // Being local, the tool is stopped by its destructor when the code below throws on a timeout.
    CChildProcess tool;
    tool.Start(argv, environment, SIGKILL, -1, removed);
    int status = 0;
    const bool ended = tool.WaitExit(timeout, &status);
    const std::string output = tool.Stderr();
    // `ended` must be tested first: after a timeout `status` is still 0, which would read as a
    // clean exit.
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return output;
    std::string command;
    for (const std::string& a : argv)
        command += (command.empty() ? "" : " ") + a;
    throw std::runtime_error(
        command + " " +
        (ended ? DescribeStatus(status)
               : "did not end within " + std::to_string(timeout.count()) + " ms") +
        (output.empty() ? "" : "; its output:\n" + output));
}

bool CChildProcess::Reap(bool block)
{
    // Once reaped, the pid may be given to an unrelated process, so it is not waited for again.
    if (m_pid <= 0 || m_reaped)
        return m_reaped;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    // Without blocking, waitpid returns 0 while the child runs, which leaves the state unchanged.
    if (r == m_pid)
    {
        m_reaped = true;
        m_status = status;
    }
    return m_reaped;
}

bool CChildProcess::Running()
{
    return m_pid > 0 && !Reap(false);
}

bool CChildProcess::WaitExit(std::chrono::milliseconds timeout, int* status)
{
    if (m_pid <= 0)
        return false;
    // Reap is tried at least once even with a zero timeout, which Report relies on to fetch a
    // stored status.
    const bool ended =
        WaitUntil([this] { return Reap(false); }, timeout, std::chrono::milliseconds(2));
    if (ended && status)
        *status = m_status;
    return ended;
}

void CChildProcess::Stop(std::chrono::milliseconds grace)
{
    // Running also reaps, so no signal goes to the pid of a child that has already ended.
    if (!Running())
        return;
    kill(m_pid, SIGTERM);
    if (WaitExit(grace, nullptr))
        return;
    kill(m_pid, SIGKILL);
    Reap(true);
}

std::string CChildProcess::Stderr() const
{
    std::string text;
    if (m_output_fd < 0)
        return text;
    char buffer[4096];
    off_t offset = 0;
    for (;;)
    {
        // The child writes through the same file offset; pread leaves it alone, where read would
        // move the place of the child's next write.
        const ssize_t n = pread(m_output_fd, buffer, sizeof buffer, offset);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        offset += n;
    }
    return text;
}

std::string CChildProcess::Report(const std::string& name)
{
    int status = 0;
    // Running has just reaped an ended child, so the zero wait fails only when there is no child.
    const std::string state = Running()               ? name + " is running"
                              : WaitExit({}, &status) ? name + " " + DescribeStatus(status)
                                                      : name + " is not running";
    const std::string output = Stderr();
    return state + (output.empty() ? "; it wrote nothing" : "; its output:\n" + output);
}

std::string CChildProcess::DescribeStatus(int status)
{
    // On Linux, wait status 256 gives "exited with status 1", and 9 gives "killed by signal 9".
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "ended with wait status " + std::to_string(status);
}
