// A running program that holds libraries, as a workstation application holds its files: the
// stand-in program fixture_holder started from where a test put it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ChildProcess.h"

// The stand-in program and a library for it to hold, as the build made them.
std::wstring HolderProgram();
std::wstring ProbeLibrary();

class THoldingProcess {
public:
    // Starts the copy of the holder at `program` with the libraries (a bare name lies beside the
    // program) and returns once it holds them all; the test fails when it does not within 10 s.
    // With a lifetime the program ends by itself after that many milliseconds, else after a minute
    // or with the object.
    THoldingProcess(const std::wstring& program, const std::vector<std::wstring>& libraries, DWORD lifetimeMs = 0);

    DWORD Id() const { return FProcess.Id(); }
    // Ends the program and waits until it is gone.
    void End() { FProcess.Terminate(); }
    // Waits until the program has ended by itself; false when it still runs after the timeout.
    bool WaitForExit(DWORD timeoutMs) { return FProcess.WaitForExit(timeoutMs).has_value(); }

private:
    TChildProcess FProcess;
};
