// Ending on a lost display: one line naming the program, status 1, and no exit handler run.
#include "ui/port/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
TEST(ReportDeathTest, LostDisplayEndsAtOnceWithOneLineAndStatusOne)
{
    const auto end = []
    {
        StartReporting("/opt/quorle/bin/quorle.exe");
        // It would talk to the display that has gone: it must not run.
        std::atexit([] { std::fputs("exit handler ran\n", stderr); });
        EndOnLostDisplay("lost the connection to the X server");
    };
    EXPECT_EXIT(end(), testing::ExitedWithCode(1),
                "^quorle: lost the connection to the X server\n$");
}
} // namespace
