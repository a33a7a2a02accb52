// The time the program sees: the local time, pauses and a millisecond tick. Tests replace it
// so that pauses and time limits pass instantly.
#pragma once

#include <windows.h>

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
