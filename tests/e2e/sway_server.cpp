// Starting sway headless in a runtime directory of its own, and talking to it over its IPC.
#include "sway_server.h"

#include "deadline.h"
#include "ready_pipe.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// sway is up in a fraction of a second; this covers a heavily loaded machine.
constexpr auto START_TIMEOUT = std::chrono::seconds(30);
// One IPC request is answered at once; a compositor that does not answer in this is stuck.
constexpr int IPC_TIMEOUT_SECONDS = 10;

// i3's IPC, which sway speaks: a magic string, the payload's length and the message type in
// native byte order, then the payload (JSON).
constexpr char IPC_MAGIC[] = "i3-ipc";
constexpr std::size_t IPC_MAGIC_LENGTH = sizeof IPC_MAGIC - 1;
constexpr unsigned IPC_RUN_COMMAND = 0;
constexpr unsigned IPC_GET_TREE = 4;
constexpr unsigned IPC_GET_INPUTS = 100;

std::string SystemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

void WriteAll(int fd, const std::string& data)
{
    for (std::size_t done = 0; done < data.size();)
    {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error(SystemError("writing to sway's IPC socket"));
        done += static_cast<std::size_t>(n);
    }
}

std::string ReadExactly(int fd, std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t done = 0; done < size;)
    {
        const ssize_t n = read(fd, data.data() + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error(n == 0 ? std::string("sway closed its IPC socket")
                                            : SystemError("reading sway's IPC socket"));
        done += static_cast<std::size_t>(n);
    }
    return data;
}

void CollectViews(const nlohmann::json& node, std::vector<SWAY_VIEW>* views)
{
    if (node.contains("app_id") && node.contains("pid"))
    {
        const nlohmann::json& rect = node["rect"];
        views->push_back({node["pid"].get<long>(),
                          node["app_id"].is_string() ? node["app_id"].get<std::string>() : "",
                          node["name"].is_string() ? node["name"].get<std::string>() : "",
                          {rect["x"].get<int>(), rect["y"].get<int>(), rect["width"].get<int>(),
                           rect["height"].get<int>()},
                          node.value("focused", false)});
    }
    for (const char* children : {"nodes", "floating_nodes"})
        if (node.contains(children))
            for (const nlohmann::json& child : node[children])
                CollectViews(child, views);
}
} // namespace

std::string CSwayServer::MissingTools()
{
    std::vector<std::string> tools{"sway", "grim", "wtype"};
    // sway refuses to run as root: root runs it as nobody through setpriv.
    if (geteuid() == 0)
        tools.push_back("setpriv");
    std::string missing;
    for (const std::string& tool : tools)
        if (!CChildProcess::OnPath(tool))
            missing += (missing.empty() ? "" : ", ") + tool;
    return missing;
}

CSwayServer::~CSwayServer()
{
    m_keyboard.reset();
    m_process.reset();
}

void CSwayServer::Start(const std::string& app_id, int output_scale, bool tiling)
{
    m_runtime_dir.Make("sway");
    const bool as_root = geteuid() == 0;
    const passwd* nobody = as_root ? getpwnam("nobody") : nullptr;
    if (as_root && !nobody)
        throw std::runtime_error("there is no user nobody to run sway as");
    if (nobody)
        m_runtime_dir.GiveTo(nobody->pw_uid, nobody->pw_gid);

    CReadyPipe ready;
    const std::string config = RuntimeDir() + "/config";
    {
        std::ofstream out(config);
        // No X server of its own: the program must come as a Wayland client. Without borders
        // a view's rectangle is its client area; floating keeps a dialog at its own size, and
        // the output is large enough for the biggest dialog the tests make at either scale.
        // sway runs `exec` once it serves clients, with WAYLAND_DISPLAY and SWAYSOCK set.
        out << "xwayland disable\n"
            << "default_border none\n"
            << "default_floating_border none\n";
        if (!tiling)
            out << "for_window [app_id=\"" << app_id << "\"] floating enable\n";
        out << "output * mode 1920x1200 scale " << output_scale << "\n"
            << "exec echo \"$WAYLAND_DISPLAY $SWAYSOCK\" >&" << ready.WriteEnd() << "\n";
        if (!out)
            throw std::runtime_error("cannot write sway's configuration " + config);
    }
    std::vector<std::string> argv{"sway", "-c", config};
    if (nobody)
        // The parent-death signal does not survive the change of user: setpriv sets it again.
        argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                   "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                                   "--pdeathsig", "TERM"});
    m_process = std::make_unique<CChildProcess>();
    m_process->Start(argv,
                     {{"HOME", RuntimeDir()},
                      {"XDG_RUNTIME_DIR", RuntimeDir()},
                      {"WLR_BACKENDS", "headless"},
                      {"WLR_HEADLESS_OUTPUTS", "1"},
                      {"WLR_LIBINPUT_NO_DEVICES", "1"},
                      {"WLR_RENDERER", "pixman"}},
                     SIGTERM, ready.WriteEnd(), {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK"});
    ready.CloseWriteEnd();
    std::stringstream sockets(ready.ReadLine(START_TIMEOUT));
    sockets >> m_wayland_display >> m_ipc_socket;
    if (!m_ipc_socket.empty() && m_process->Running())
    {
        PlugInKeyboard();
        return;
    }
    std::string failure =
        "sway did not report its sockets within " + std::to_string(START_TIMEOUT.count()) + " s";
    const std::string output = m_process->Stderr();
    m_process.reset();
    throw std::runtime_error(failure + (output.empty() ? "" : "; its output:\n" + output));
}

void CSwayServer::PlugInKeyboard()
{
    // The seat has a keyboard only while a wtype runs (its virtual keyboard). Were each
    // typed key's wtype the only one, the seat would lose its keyboard between keys, and the
    // client its wl_keyboard and with it a popup menu's grab; and a first key could come
    // before the client had bound the new keyboard. An idle wtype keeps a keyboard on the
    // seat, as a desktop has one, for longer than any test runs (its pause is in ms).
    m_keyboard = std::make_unique<CChildProcess>();
    m_keyboard->Start({"wtype", "-s", "1000000"}, ClientEnvironment(), SIGTERM);
    const bool plugged_in = WaitUntil(
        [this]
        {
            for (const nlohmann::json& input : Ipc(IPC_GET_INPUTS, ""))
                if (input.value("type", std::string()) == "keyboard")
                    return true;
            return !m_keyboard->Running();
        },
        START_TIMEOUT, std::chrono::milliseconds(10));
    if (!plugged_in || !m_keyboard->Running())
        throw std::runtime_error("the idle wtype's keyboard did not reach sway's seat within " +
                                 std::to_string(START_TIMEOUT.count()) + " s; wtype's output:\n" +
                                 m_keyboard->Stderr());
}

ENVIRONMENT CSwayServer::ClientEnvironment() const
{
    return {{"WAYLAND_DISPLAY", m_wayland_display}, {"XDG_RUNTIME_DIR", RuntimeDir()}};
}

nlohmann::json CSwayServer::Ipc(unsigned type, const std::string& payload)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error(SystemError("socket"));
    struct CLOSER
    {
        int fd;
        ~CLOSER() { close(fd); }
    } closer{fd};
    const timeval timeout{IPC_TIMEOUT_SECONDS, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_ipc_socket.size() >= sizeof address.sun_path)
        throw std::runtime_error("sway's IPC socket path is too long: " + m_ipc_socket);
    std::memcpy(address.sun_path, m_ipc_socket.c_str(), m_ipc_socket.size() + 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error(
            SystemError("cannot connect to sway's IPC socket " + m_ipc_socket));

    const std::uint32_t header[2] = {static_cast<std::uint32_t>(payload.size()), type};
    WriteAll(fd, std::string(IPC_MAGIC, IPC_MAGIC_LENGTH) +
                     std::string(reinterpret_cast<const char*>(header), sizeof header) + payload);
    const std::string reply_header = ReadExactly(fd, IPC_MAGIC_LENGTH + sizeof header);
    if (reply_header.compare(0, IPC_MAGIC_LENGTH, IPC_MAGIC) != 0)
        throw std::runtime_error("sway's IPC reply does not start with " + std::string(IPC_MAGIC));
    std::uint32_t reply[2];
    std::memcpy(reply, reply_header.data() + IPC_MAGIC_LENGTH, sizeof reply);
    return nlohmann::json::parse(ReadExactly(fd, reply[0]));
}

std::vector<SWAY_VIEW> CSwayServer::Views()
{
    std::vector<SWAY_VIEW> views;
    CollectViews(Ipc(IPC_GET_TREE, ""), &views);
    return views;
}

void CSwayServer::Command(const std::string& command)
{
    for (const nlohmann::json& result : Ipc(IPC_RUN_COMMAND, command))
        if (!result.value("success", false))
            throw std::runtime_error("sway refused \"" + command +
                                     "\": " + result.value("error", std::string("no reason")));
}
