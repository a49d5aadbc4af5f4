// A private Xvfb server for the port's tests, on whatever display number is free.
#pragma once

#include <string>
#include <sys/types.h>

class CTestXServer
{
public:
    // Whether an Xvfb executable is on PATH.
    static bool Available();

    CTestXServer() = default;
    CTestXServer(const CTestXServer&) = delete;
    CTestXServer& operator=(const CTestXServer&) = delete;
    ~CTestXServer() { Stop(); }

    // Starts the server and waits until it accepts connections; false, with Xvfb's
    // complaint in `error`, when it cannot.
    bool Start(std::string* error);
    void Stop();

    // ":57"
    const std::string& DisplayName() const { return m_display_name; }

private:
    pid_t m_pid = -1;
    std::string m_display_name;
};
