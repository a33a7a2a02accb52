// Starts a real program for a test, with extra environment variables, and waits for it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/UniqueHandle.h"

class TChildProcess {
public:
    using TEnvironment = std::vector<std::pair<std::wstring, std::wstring>>;

    // Starts the program with its own folder as the working folder and the arguments after its
    // name (quoted as the caller writes them); the test fails if it cannot.
    TChildProcess(const std::wstring& program, const TEnvironment& extraEnvironment = {},
                  const std::wstring& arguments = {});
    ~TChildProcess();  // ends the program if it still runs
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    DWORD Id() const { return FId; }
    // The exit code, or nothing when the program still runs after the timeout.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs = 30000);
    void Terminate();

private:
    TUniqueHandle FProcess;
    DWORD FId = 0;
};
