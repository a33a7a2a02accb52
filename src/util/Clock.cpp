#include "util/Clock.h"

namespace {

class TSystemClock : public IClock {
public:
    SYSTEMTIME Now() override {
        SYSTEMTIME now;
        GetLocalTime(&now);
        return now;
    }
    void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
    ULONGLONG TickCount() override { return GetTickCount64(); }
};

TSystemClock SystemClock;
IClock* CurrentClock = &SystemClock;

}  // namespace

IClock& Clock() { return *CurrentClock; }
void SetClock(IClock* clock) { CurrentClock = clock ? clock : &SystemClock; }
