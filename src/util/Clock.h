// The time the program sees: the local time, pauses and a millisecond tick. Tests replace it
// so that pauses and time limits pass instantly.
#pragma once

#include <windows.h>

#include <atomic>

class IClock {
public:
    virtual ~IClock() = default;
    virtual SYSTEMTIME Now() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;
    virtual ULONGLONG TickCount() = 0;
};

IClock& Clock();
// Installs another clock (none: the system clock again); the caller keeps ownership.
void SetClock(IClock* clock);

// Widens the 32-bit millisecond tick of GetTickCount, which wraps every 49.7 days, into a count
// that does not wrap: for Windows versions without GetTickCount64. Callers must ask at least once
// every 24 days; a tick read before one another caller already gave does not count backwards.
class TTickWidener {
public:
    explicit TTickWidener(DWORD startTick) : FLast(startTick) {}
    ULONGLONG Widen(DWORD tick);

private:
    std::atomic<ULONGLONG> FLast;
};
