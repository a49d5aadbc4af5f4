// A private headless sway, the Wayland compositor of the end-to-end tests, and its IPC.
#pragma once

#include "child_process.h"
#include "rgb_image.h"
#include "runtime_dir.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

// A window as sway's tree shows it; its rectangle in the output's logical pixels.
struct SWAY_VIEW
{
    long pid = 0;
    std::string app_id;
    std::string title;
    PIXEL_RECT rect;
    bool focused = false;
};

class CSwayServer
{
public:
    // The tools the Wayland tests need that are not on PATH, "" when none is missing.
    static std::string MissingTools();

    CSwayServer() = default;
    CSwayServer(const CSwayServer&) = delete;
    CSwayServer& operator=(const CSwayServer&) = delete;
    // Stops sway and removes its runtime directory.
    ~CSwayServer();

    // Starts sway on one headless output of `output_scale` device pixels to a logical one,
    // floating the windows of `app_id` at their own size (unless `tiling`, which leaves them
    // to sway's defaults), with a keyboard on its seat, and waits until it is ready.
    // Throws std::runtime_error, with sway's output, when it is not.
    void Start(const std::string& app_id, int output_scale = 1, bool tiling = false);

    // WAYLAND_DISPLAY and XDG_RUNTIME_DIR for a client.
    ENVIRONMENT ClientEnvironment() const;
    const std::string& RuntimeDir() const { return m_runtime_dir.Path(); }
    std::string Output() const { return m_process ? m_process->Stderr() : std::string(); }

    // Every window (view) of the tree.
    std::vector<SWAY_VIEW> Views();
    // Runs sway commands ("[pid=42] kill"); throws with sway's reason when one fails.
    void Command(const std::string& command);

private:
    nlohmann::json Ipc(unsigned type, const std::string& payload);

    void PlugInKeyboard();

    std::unique_ptr<CChildProcess> m_process;
    std::unique_ptr<CChildProcess> m_keyboard;
    CRuntimeDir m_runtime_dir;
    std::string m_wayland_display;
    std::string m_ipc_socket;
};
