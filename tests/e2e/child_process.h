// A child process of the harness: started with fork/exec, its stderr kept, always reaped.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// Variables to set in a child's environment, as (name, value).
using ENVIRONMENT = std::vector<std::pair<std::string, std::string>>;

class CChildProcess
{
public:
    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    ~CChildProcess();

    // Runs argv[0] (searched on PATH) with `environment` added to ours and the variables
    // named in `removed` taken out of it. stdout and stderr go to an anonymous file read by
    // Stderr(). `parent_death_signal` reaches the child if the harness dies without cleaning
    // up. `inherited_fd`, a close-on-exec descriptor of ours, stays open in the child under
    // its own number. Throws std::runtime_error if exec fails.
    void Start(const std::vector<std::string>& argv, const ENVIRONMENT& environment,
               int parent_death_signal, int inherited_fd = -1,
               const std::vector<std::string>& removed = {});

    // Whether `program` is an executable on PATH.
    static bool OnPath(const std::string& program);
    // Runs a tool to its end and returns its output; throws std::runtime_error, with the
    // output, when it fails or has not ended within `timeout`.
    static std::string Run(const std::vector<std::string>& argv, const ENVIRONMENT& environment,
                           std::chrono::milliseconds timeout,
                           const std::vector<std::string>& removed = {});

    pid_t Pid() const { return m_pid; }
    bool Running();
    // Waits for the exit; true with the wait status in `status` once it has ended.
    bool WaitExit(std::chrono::milliseconds timeout, int* status);
    // SIGTERM, then SIGKILL if it is still there after `grace`; reaps it.
    void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    std::string Stderr() const;
    // "NAME is running" or "NAME exited with status 0", then what it wrote: for failure
    // messages.
    std::string Report(const std::string& name);
    // "exited with status 0", "killed by signal 11", ...
    static std::string DescribeStatus(int status);

private:
    bool Reap(bool block);

    pid_t m_pid = -1;
    int m_output_fd = -1;
    bool m_reaped = false;
    int m_status = 0;
};
