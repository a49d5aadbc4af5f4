// The headless port's driver: the user's actions as the port's scripted steps, and its
// windows' own record as the screen.
#include "tests/ui/port_contract/port_driver.h"

#include "ui/headless/headless_port.h"

namespace
{
// The cast is unchecked, so it holds only for windows opened through the CHeadlessPort that Port()
// returns.
CHeadlessWindow* Headless(CPortWindow* window)
{
    return static_cast<CHeadlessWindow*>(window);
}

class CHeadlessDriver : public CPortDriver
{
public:
    DRIVER_START Start(std::string*) override { return DRIVER_START::READY; }
    CPort& Port() override { return *m_port; }
    // A new port for each case, so that its windows, its menu count and a refusal still
    // outstanding do not carry over. Steps left in the old port never run in the new one, hence
    // the zero.
    void BeginCase() override
    {
        m_port = std::make_unique<CHeadlessPort>();
        m_pending = 0;
    }

    // Nothing arrives but the steps posted here.
    bool Pump() override
    {
        // Read before Flush brings the count to zero. False tells WaitFor that nothing more can
        // arrive, so a failing wait ends at once instead of at its deadline.
        const bool any = m_pending > 0;
        Flush();
        return any;
    }
    void Flush() override
    {
        // Each step lowers the count as it runs. With none pending, WaitEvents is not called, as
        // no step would be there to wake it.
        while (m_pending > 0)
            m_port->WaitEvents();
    }

    bool IsShown(CPortWindow* window) override { return Headless(window)->Shown(); }
    int NativeWindowCount() override { return static_cast<int>(m_port->Windows().size()); }
    CLIENT_SIZE ClientSize(CPortWindow* window) override
    {
        const PORT_WINDOW_DESC& desc = Headless(window)->Desc();
        return {desc.client_width, desc.client_height};
    }
    // Id and kind must both match. A control that is not there gives nullopt, which compares
    // unequal to the rectangle a test expects.
    std::optional<RECTANGLE> ControlRect(CPortWindow* window, const PORT_CONTROL& control) override
    {
        for (const PORT_CONTROL& shown : Headless(window)->Desc().controls)
            if (shown.id == control.id && shown.kind == control.kind)
                return shown.rect;
        return std::nullopt;
    }
    BUTTON_LOOK ButtonLook(CPortWindow* window, const PORT_CONTROL& button) override
    {
        return {Headless(window)->FocusId() == button.id,
                Headless(window)->DefaultId() == button.id};
    }
    bool DrawsControls() const override { return false; }
    CSurface Capture(CPortWindow* window) override { return Headless(window)->Screen(); }
    // Must equal the size the headless window reports when maximised, since the maximise test
    // compares the two.
    CLIENT_SIZE MaximisedClientSize(CPortWindow*) override { return {1920, 1080}; }

    // Keys are handed straight to the window named in PressKey, so there is no keyboard focus to
    // move.
    void Activate(CPortWindow*) override {}
    // The display's own hit test: buttons take left clicks; a right click elsewhere is the
    // client area's.
    void Click(CPortWindow* window, int x, int y, MOUSE_BUTTON button) override
    {
        // The hit test runs now, the click later, so the lambdas copy their values. A right click
        // at (50, 20) hits OK, gets id 1 and posts nothing.
        const int id = ButtonAt(window, x, y);
        if (button == MOUSE_BUTTON::LEFT && id != 0)
            Act([=] { Headless(window)->UserClick(id); });
        else if (button == MOUSE_BUTTON::RIGHT && id == 0)
            Act([=] { Headless(window)->UserContextClick(x, y); });
    }
    // A push button clicks only when released where it was pressed.
    void Drag(CPortWindow* window, int from_x, int from_y, int to_x, int to_y) override
    {
        // From (56, 103) on Render to (300, 103) the second lookup gives 0, so no click is posted.
        const int id = ButtonAt(window, from_x, from_y);
        if (id != 0 && ButtonAt(window, to_x, to_y) == id)
            Act([=] { Headless(window)->UserClick(id); });
    }
    void PressKey(CPortWindow* window, const PORT_KEY_EVENT& key) override
    {
        Act([=] { Headless(window)->UserKeyEvent(key); });
    }
    void Close(CPortWindow* window) override
    {
        Act([=] { Headless(window)->UserClose(); });
    }
    void ResizeFrame(CPortWindow* window, int client_width, int client_height) override
    {
        Act([=] { Headless(window)->UserResize(client_width, client_height); });
    }
    void Minimise(CPortWindow* window) override
    {
        Act([=] { Headless(window)->UserMinimise(); });
    }
    void Maximise(CPortWindow* window) override
    {
        Act([=] { Headless(window)->UserMaximise(); });
    }
    void Restore(CPortWindow* window) override
    {
        Act([=] { Headless(window)->UserRestore(); });
    }
    // The headless user answers once: the first pick, which the port takes only where it
    // is an enabled item.
    MENU_RUN RunMenu(CPortWindow*, const std::vector<PORT_MENU_ITEM>&,
                     const std::vector<int>& picks, const std::function<int()>& track) override
    {
        // The port's count runs on from menu to menu; only a rise during this call shows that this
        // one appeared.
        const int shown_before = m_port->MenusShown();
        // The answer must be in place before track() runs, because track() returns with the choice
        // made. No picks count as 0, no item.
        m_port->AnswerNextMenu(picks.empty() ? 0 : picks.front());
        MENU_RUN run;
        run.chosen = track();
        run.seen = m_port->MenusShown() > shown_before;
        run.x = m_port->LastMenuX();
        run.y = m_port->LastMenuY();
        return run;
    }

    void RefuseNextWindow(PORT_WINDOW_DESC*) override { m_port->RefuseWindows(1); }

private:
    // Returns 0 for no button, so a button's id must not be 0. Texts and icons give 0 too, which
    // makes a right click on them the client area's.
    static int ButtonAt(CPortWindow* window, int x, int y)
    {
        for (const PORT_CONTROL& control : Headless(window)->Desc().controls)
            if (control.kind == CONTROL_PUSH_BUTTON && control.rect.Contains(x, y))
                return control.id;
        return 0;
    }

    // Acts when the port next waits for events, as input arrives on a real display.
    void Act(std::function<void()> action)
    {
        // Counted when posted and uncounted before the action runs, so a Flush from inside an
        // action would not wait for the step it is part of.
        ++m_pending;
        m_port->Post(
            [this, action = std::move(action)]
            {
                --m_pending;
                action();
            });
    }

    std::unique_ptr<CHeadlessPort> m_port = std::make_unique<CHeadlessPort>();
    int m_pending = 0;
};
} // namespace

std::unique_ptr<CPortDriver> MakeHeadlessDriver()
{
    return std::make_unique<CHeadlessDriver>();
}
