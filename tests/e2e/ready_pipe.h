// A pipe on which a starting server says it is ready, as Xvfb's -displayfd does.
#pragma once

#include <chrono>
#include <string>

class CReadyPipe
{
public:
    // Throws std::runtime_error when the pipe cannot be made.
    CReadyPipe();
    CReadyPipe(const CReadyPipe&) = delete;
    CReadyPipe& operator=(const CReadyPipe&) = delete;
    ~CReadyPipe();

    // The end the server writes to, close on exec: hand it to CChildProcess::Start as its
    // inherited descriptor, then call CloseWriteEnd so that the pipe ends with the server.
    int WriteEnd() const { return m_write; }
    void CloseWriteEnd();
    // What arrives up to a newline; empty when the pipe ends first or `timeout` passes.
    std::string ReadLine(std::chrono::milliseconds timeout);

private:
    int m_read = -1;
    int m_write = -1;
};
