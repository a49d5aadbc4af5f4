// Message maps: lookup order along the chain, command matching, and dispatch by signature.
#include "ui/message_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks which handler a message reaches when a class and its base both have message maps. The
// handlers add a line to the shared g_calls; Send empties it, dispatches one message and turns the
// outcome into a string that the tests compare. Where the returned value itself matters, a test
// calls DispatchMessage directly.
std::vector<std::string> g_calls;

class CBaseTarget : public CMessageTarget
{
public:
    void OnPaint() { g_calls.push_back("base paint"); }
    void OnRange() { g_calls.push_back("base range"); }
    MSG_RESULT OnSize(MSG_WPARAM wparam, MSG_LPARAM lparam)
    {
        g_calls.push_back("base size " + std::to_string(wparam) + " " + std::to_string(lparam));
        // A value unlike the results preset by the callers, so a test can tell that it came from
        // here.
        return 7;
    }

    MESSAGE_MAP_DECLARE()
};

MESSAGE_MAP_BEGIN(CBaseTarget, CMessageTarget)
ON_MSG_PAINT()
ON_COMMAND_CODE_RANGE(BN_CLICKED, 100, 200, &CBaseTarget::OnRange)
ON_MSG(WM_SIZE, &CBaseTarget::OnSize)
MESSAGE_MAP_END()

class CDerivedTarget : public CBaseTarget
{
public:
    void OnPaint() { g_calls.push_back("derived paint"); }
    void OnSysCommand(unsigned id, MSG_LPARAM lparam)
    {
        g_calls.push_back("derived syscommand " + std::to_string(id) + " " +
                          std::to_string(lparam));
    }
    // Not a real icon: the object's own address, which the test can recognise when it comes back
    // as the result.
    const CIcon* OnQueryDragIcon() { return reinterpret_cast<const CIcon*>(this); }
    void OnOne() { g_calls.push_back("derived 150"); }
    void OnOther() { g_calls.push_back("derived 150 code 5"); }

    MESSAGE_MAP_DECLARE()
};

// Id 150 also lies in the base's range of 100 to 200, so a click on it matches entries in both
// maps and shows which one wins.
MESSAGE_MAP_BEGIN(CDerivedTarget, CBaseTarget)
ON_MSG_PAINT()
ON_MSG_SYSCOMMAND()
ON_MSG_QUERYDRAGICON()
ON_BUTTON_CLICKED(150, &CDerivedTarget::OnOne)
ON_COMMAND_CODE_RANGE(5, 150, 150, &CDerivedTarget::OnOther)
MESSAGE_MAP_END()

class MessageMapTest : public ::testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }

    std::string Send(CMessageTarget& target, unsigned message, MSG_WPARAM wparam = 0,
                     MSG_LPARAM lparam = 0)
    {
        g_calls.clear();
        MSG_RESULT result = -1;
        if (!target.DispatchMessage(message, wparam, lparam, &result))
            return "unhandled";
        // Only the last call is reported, so a base handler run after the derived one would show
        // here. A handled message that recorded nothing gives its result instead.
        return g_calls.empty() ? "result " + std::to_string(result) : g_calls.back();
    }
};

TEST_F(MessageMapTest, TheMostDerivedEntryWinsAndTheChainFillsIn)
{
    CDerivedTarget derived;
    CBaseTarget base;
    EXPECT_EQ(Send(derived, WM_PAINT), "derived paint");
    EXPECT_EQ(Send(base, WM_PAINT), "base paint");
    // Only the base maps WM_SIZE: found one table further along, with its parameters.
    EXPECT_EQ(Send(derived, WM_SIZE, 2, 0x01000200), "base size 2 16777728");
    EXPECT_EQ(Send(derived, WM_CLOSE), "unhandled");
    // The chain leads from derived to base, not back: the entry in CDerivedTarget does not serve a
    // plain base object.
    EXPECT_EQ(Send(base, WM_SYSCOMMAND, SC_CLOSE), "unhandled");
}

TEST_F(MessageMapTest, CommandsMatchCodeAndIdRange)
{
    CDerivedTarget derived;
    struct CASE
    {
        unsigned code, id;
        const char* expected;
    } cases[] = {
        {BN_CLICKED, 150, "derived 150"},
        {5, 150, "derived 150 code 5"},
        {BN_CLICKED, 100, "base range"}, // both ends of the range belong to it
        {BN_CLICKED, 200, "base range"},
        {BN_CLICKED, 99, "unhandled"},
        {BN_CLICKED, 201, "unhandled"},
        {5, 151, "unhandled"}, // the range entry is for clicks only
    };
    for (const CASE& c : cases)
        EXPECT_EQ(Send(derived, WM_COMMAND, MakeCommandParam(c.code, c.id)), c.expected)
            << "code " << c.code << " id " << c.id;
}

TEST_F(MessageMapTest, HandlersReceiveParametersAndReturnResults)
{
    CDerivedTarget derived;
    // SC_MOVE | 2 is 0xF012, or 61458: the handler gets the low bits too, not a masked command.
    EXPECT_EQ(Send(derived, WM_SYSCOMMAND, SC_MOVE | 2, -5), "derived syscommand 61458 -5");
    MSG_RESULT result = 0;
    ASSERT_TRUE(derived.DispatchMessage(WM_QUERYDRAGICON, 0, 0, &result));
    EXPECT_EQ(result, reinterpret_cast<MSG_RESULT>(&derived));
    // The result still holds the pointer from the dispatch before, so the 7 must have been written
    // by this one.
    ASSERT_TRUE(derived.DispatchMessage(WM_SIZE, 0, 0, &result));
    EXPECT_EQ(result, 7);
}
} // namespace
