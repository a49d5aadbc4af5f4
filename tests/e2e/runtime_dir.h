// A private directory of the harness (an XDG_RUNTIME_DIR, a config home): made with mode 700,
// removed with everything in it.
#pragma once

#include <string>

#include <sys/types.h>

class CRuntimeDir
{
public:
    CRuntimeDir() = default;
    CRuntimeDir(const CRuntimeDir&) = delete;
    CRuntimeDir& operator=(const CRuntimeDir&) = delete;
    ~CRuntimeDir() { Remove(); }

    // Makes a new one under /tmp named for `purpose`; throws std::runtime_error when it cannot.
    void Make(const std::string& purpose);
    // Hands it to another user, who then owns it as a runtime directory must be owned.
    void GiveTo(uid_t user, gid_t group);
    void Remove();

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
