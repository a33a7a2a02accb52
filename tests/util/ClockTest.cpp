// The system clock's millisecond tick, with GetTickCount64 and, as on Windows XP, widened from
// the 32-bit tick that wraps every 49.7 days.
#include <gtest/gtest.h>
#include <windows.h>

#include "util/Clock.h"
#include "util/SystemLibraries.h"

TEST(ClockTest, TheWidenedTickCountsOnAcrossTheWrapAndNeverBackwards) {
    TTickWidener widener(0xFFFFFF00);
    const struct {
        DWORD Tick;
        ULONGLONG Widened;
    } steps[] = {
        {0xFFFFFF00, 0xFFFFFF00},   {0xFFFFFFFF, 0xFFFFFFFF},   {0x00000010, 0x100000010},
        {0x00000008, 0x100000010},  // read before the tick another caller was given
        {0x7FFFFFFF, 0x17FFFFFFF},  {0xFFFFFFF0, 0x1FFFFFFF0},  {0x00000005, 0x200000005},
    };
    for (const auto& step : steps) EXPECT_EQ(widener.Widen(step.Tick), step.Widened) << std::hex << step.Tick;
}

TEST(ClockTest, TheSystemTickFollowsTheSystemWithAndWithoutGetTickCount64) {
    const TLaterSystemFunctions xp;
    for (const TLaterSystemFunctions* functions : {static_cast<const TLaterSystemFunctions*>(nullptr), &xp}) {
        SetLaterSystemFunctions(functions);
        const ULONGLONG first = Clock().TickCount();
        EXPECT_LE(GetTickCount() - static_cast<DWORD>(first), 100u) << "same count as the 32-bit tick";
        Sleep(200);
        const ULONGLONG second = Clock().TickCount();
        EXPECT_GE(second - first, 100u);
        EXPECT_LT(second - first, 5000u);
    }
    SetLaterSystemFunctions(nullptr);
}
