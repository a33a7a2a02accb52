/*
 * Supplies the replaceable clock, the system clock by default, and widens the 32-bit tick where
 * GetTickCount64 is absent.
 */
#include "util/Clock.h"

#include "util/SystemLibraries.h"

namespace {

class TSystemClock : public IClock {
public:
    SYSTEMTIME Now() override {
        SYSTEMTIME now;
        GetLocalTime(&now);
        return now;
    }
    void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
    ULONGLONG TickCount() override {
        const auto getTickCount64 = LaterSystemFunctions().GetTickCount64;
        return getTickCount64 ? getTickCount64() : FWidenedTick.Widen(GetTickCount());
    }

private:
    TTickWidener FWidenedTick{GetTickCount()};
};

TSystemClock SystemClock;
IClock* CurrentClock = &SystemClock;

}  // namespace

IClock& Clock() { return *CurrentClock; }
void SetClock(IClock* clock) { CurrentClock = clock ? clock : &SystemClock; }

ULONGLONG TTickWidener::Widen(DWORD tick) {
    ULONGLONG last = FLast.load();
    for (;;) {
        // With last 0xFFFFFFF0 and tick 0x10, ahead is 0x20 and the result 0x100000010. A tick
        // behind last gives ahead above MAXLONG and returns last, and a lost exchange reloads last
        // and retries.
        const DWORD ahead = tick - static_cast<DWORD>(last);  // modulo 2^32: right across a wrap
        if (ahead > MAXLONG) return last;                      // older than the tick already given
        if (FLast.compare_exchange_weak(last, last + ahead)) return last + ahead;
    }
}
