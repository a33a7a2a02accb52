// Facts about the running program and the machine that the setup's parts share: folders and
// files, processes and their windows, services, and system facts.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The full path of the running program's file.
std::wstring ProgramFileName();
// The folder of the running program, with a trailing separator.
std::wstring GetSetupDir();
// Folder part of a path, without the trailing separator.
std::wstring ExtractFileDir(const std::wstring& path);
// Name part of a path: everything after the last separator.
std::wstring ExtractFileName(const std::wstring& path);
// The path with exactly one trailing separator.
std::wstring IncludeTrailingBackslash(const std::wstring& path);
// The short (8.3) form of an existing path; the path itself when the system gives none.
std::wstring GetShortPath(const std::wstring& path);
// Whether the path names an existing file (not a folder), or an existing folder.
bool FileExists(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);
// Creates the folder and every missing parent; false when it cannot be created.
bool ForceDirectories(const std::wstring& path);
// Handles the window messages waiting in this thread's queue.
void ProcessMessages();

// ---- Processes and windows

struct TProcessEntry {
    std::wstring FileName;  // full path of the executable
    DWORD Pid = 0;
};

// The running processes whose executable this process may query.
std::vector<TProcessEntry> GetProcessList();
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
    std::wstring Output;  // standard output and error, in the order written, from ANSI text
};
// Runs cmdLine hidden as RunProcess does, always waiting for it, with its standard output and
// error captured into one text; standard input is empty. Raises EOSError when the capture
// file cannot be created.
TCapturedRun RunProcessCaptured(const std::wstring& cmdLine, const std::wstring& workDir = {},
                                const TProcessCallback& callback = {});

// ---- Services

// The current state of the service (SERVICE_STOPPED, SERVICE_RUNNING, ...); 0 when it cannot
// be opened or queried. Raises EOSError when the service manager cannot be opened.
DWORD GetServiceState(const std::wstring& name);
bool IsServiceRunning(const std::wstring& name);
// False also when the service manager cannot be opened.
bool ServiceExists(const std::wstring& name);

// ---- Files

// Writes the lines, each ended by CR LF, as ANSI text, replacing the file and creating its
// folders. Raises EOSError when the file cannot be written.
void SaveLinesToFile(const std::wstring& path, const std::vector<std::wstring>& lines);
// SaveLinesToFile of the single line text.
void SaveTextToFile(const std::wstring& path, const std::wstring& text);
// A new GUID in its braced upper-case form, e.g. "{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}".
std::wstring NewGuidString();
// Whether the folder holds nothing but names that begin with "." (hidden and system entries
// are not looked at). A missing folder counts as empty.
bool IsFolderEmpty(const std::wstring& path);

// ---- System facts. Checks that judge the machine ask SystemFacts() (uSystemFacts.h), which
// calls these unless a test has replaced it.

// Installed physical memory in megabytes.
int GetTotalPhysicalMemoryMB();
// Whether the token of this thread (or else of this process) lists the Administrators group,
// whatever the group's attributes.
bool IsUserAdmin();
// Whether some network interface that has an adapter takes its address from DHCP.
bool IsDHCPEnabled();
// Whether this 32-bit program runs on 64-bit Windows. Raises EAssertionFailed when the system
// call fails.
bool IsWOW64();
// SystemFacts().IsWOW64(): asked of the system once, at first use.
bool RunningOnWOW64();
