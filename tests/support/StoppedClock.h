// A clock that stands at one moment, installed as the program's clock for the life of the object.
#pragma once

#include <windows.h>

#include "util/Clock.h"

class TStoppedClock : public IClock {
public:
    explicit TStoppedClock(SYSTEMTIME now) : FNow(now) { SetClock(this); }
    ~TStoppedClock() override { SetClock(nullptr); }
    TStoppedClock(const TStoppedClock&) = delete;
    TStoppedClock& operator=(const TStoppedClock&) = delete;

    SYSTEMTIME Now() override { return FNow; }
    void Sleep(DWORD) override {}
    ULONGLONG TickCount() override { return 0; }

private:
    SYSTEMTIME FNow;
};
