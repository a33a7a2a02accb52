// Processes: the running ones, starting a program and waiting for it with a time limit, its
// captured output, ending one; and the message pump that keeps windows alive meanwhile.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Handles the window messages waiting in this thread's queue.
void ProcessMessages();

struct TProcessEntry {
    std::wstring FileName;  // full path of the executable
    DWORD Pid = 0;
};

// The running processes whose executable this process may query.
std::vector<TProcessEntry> GetProcessList();
// The full path of the process's executable, read into buffer (room for the longest path, reused
// between calls); empty when this process may not query it.
std::wstring ProcessImagePath(DWORD pid, std::vector<wchar_t>& buffer);
// With only exeName: whether a process runs from an executable of that name (no folder, any
// letter case). With only windowClass: whether a visible top-level window with a caption has
// that class (any letter case). Otherwise false.
bool IsRunning(const std::wstring& exeName, const std::wstring& windowClass);
// Ends the process with exit code 0; false when it cannot be opened or ended.
bool TerminateProcessById(DWORD pid);
// The process id of a running "oracle.exe", if any.
std::optional<DWORD> FindOracleProcess();
// The ids of the threads of the process; nothing when the system gives no thread snapshot.
std::optional<std::vector<DWORD>> GetProcessThreads(DWORD pid);

// Called once a second while RunProcess waits, so that the caller's window stays alive.
using TProcessCallback = std::function<void()>;

// How long RunProcess waits for a program before ending it, and the step of its waiting.
constexpr DWORD RunProcessWaitStepMs = 1000;
constexpr ULONGLONG RunProcessTimeLimitMs = 3000000;  // 50 minutes, counted on Clock().TickCount()

// Starts cmdLine (program and arguments) in workDir (empty: the current folder). With
// startupInfo the program gets that start-up information and inherits this process's
// inheritable handles; otherwise it is shown as showCmd and inherits nothing. Without a
// callback returns 0 at once; with one, waits for the program, calling back after every
// second of waiting and ending the program after the time limit, and returns its exit code.
// -1 when the program cannot be started.
int RunProcess(const std::wstring& cmdLine, int showCmd, const STARTUPINFOW* startupInfo = nullptr,
               const std::wstring& workDir = {}, const TProcessCallback& callback = {});

struct TCapturedRun {
    int ExitCode = -1;    // -1 when the program could not be started
    std::wstring Output;  // standard output and error, in the order written
};
// Runs cmdLine hidden as RunProcess does, always waiting for it, with its standard output and
// error captured into one text decoded from outputCodePage; standard input is empty. A console
// program gets a console of its own without a window, as it does when a windowed program starts
// it, so it writes in the console's code page (CP_OEMCP: cmd and its commands) unless it chooses
// another. Raises EOSError when the capture file cannot be created.
TCapturedRun RunProcessCaptured(const std::wstring& cmdLine, const std::wstring& workDir = {},
                                const TProcessCallback& callback = {}, unsigned outputCodePage = CP_ACP);
