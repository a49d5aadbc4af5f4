// Runtime directories for the servers the harness starts, so that parallel tests never share
// a socket named in one (Wayland's, the accessibility bus's).
#include "runtime_dir.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <unistd.h>

void CRuntimeDir::Make(const std::string& purpose)
{
    Remove();
    const std::string pattern = "/tmp/quorle-" + purpose + "-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    // mkdtemp makes it mode 700, as a runtime directory must be.
    if (!mkdtemp(path.data()))
        throw std::runtime_error("cannot make a runtime directory " + pattern + ": " +
                                 std::strerror(errno));
    m_path = path.data();
}

void CRuntimeDir::GiveTo(uid_t user, gid_t group)
{
    if (chown(m_path.c_str(), user, group) != 0)
        throw std::runtime_error("cannot hand " + m_path + " over: " + std::strerror(errno));
}

void CRuntimeDir::Remove()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    m_path.clear();
}
