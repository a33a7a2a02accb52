/*
 * Wraps Win32 calls for the setup: path and folder helpers, process listing and launching, service
 * queries, file writing and machine facts. Owned handles, service handles and registry keys are
 * held in unique_ptr types with matching closers, so every early return releases them.
 * GetProcessList feeds IsExeRunning and FindOracleProcess, and IsRunning chooses between the
 * process search and the window search. RunProcess and RunProcessCaptured both go through
 * StartProcess and WaitForExitCode. RunProcessCaptured also routes the child's output into a
 * temporary file that it reads back once the child has ended.
 */
#include "util/uSetupUtils.h"

#include <objbase.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <memory>
#include <type_traits>

#include "core/uExceptions.h"
#include "util/uClock.h"
#include "util/uString.h"
#include "util/uSystemFacts.h"

namespace {

// Deleter for kernel handles, so TOwnedHandle closes the handle when it leaves scope; unique_ptr
// never calls it for a null handle.
struct THandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using TOwnedHandle = std::unique_ptr<void, THandleCloser>;

// Deleter so that TServiceHandle closes service manager and service handles with
// CloseServiceHandle instead of CloseHandle.
struct TServiceHandleCloser {
    void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using TServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, TServiceHandleCloser>;

// Deleter so that TRegKey closes an open registry key with RegCloseKey.
struct TRegKeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using TRegKey = std::unique_ptr<std::remove_pointer_t<HKEY>, TRegKeyCloser>;

// ---- Processes

std::vector<DWORD> ProcessIds() {
    // Starts with room for 1024 ids and grows by doubling until the whole list fits.
    std::vector<DWORD> ids(1024);
    for (;;) {
        // Capacity is in bytes, as EnumProcesses expects: 1024 ids give 4096 bytes.
        const DWORD capacity = static_cast<DWORD>(ids.size() * sizeof(DWORD));
        DWORD used = 0;
        // A failed enumeration gives an empty list, so callers see no processes at all.
        if (!EnumProcesses(ids.data(), capacity, &used)) return {};
        // A reply that fills the buffer exactly cannot be told apart from a cut list, so only a
        // reply with room to spare is accepted; used / 4 is the count of ids.
        if (used < capacity) {
            ids.resize(used / sizeof(DWORD));
            return ids;
        }
        ids.resize(ids.size() * 2);  // the list may have been cut: ask again with more room
    }
}

// The full path of the process's executable into buffer; empty when the process cannot be queried.
std::wstring ProcessImagePath(DWORD pid, std::vector<wchar_t>& buffer) {
    // Limited query access is enough to read the image path, so more processes can be opened than
    // with full access.
    const TOwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return {};
    // On input the length is the buffer's size in characters; on success the call replaces it with
    // the path's length without the terminator.
    DWORD length = static_cast<DWORD>(buffer.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, buffer.data(), &length)) return {};
    return std::wstring(buffer.data(), length);
}

// Shared between IsWindowClassShown and MatchWindowClass through the LPARAM: the class sought goes
// in, and Found comes out.
struct TWindowClassSearch {
    std::wstring ClassName;
    bool Found = false;
};

// EnumWindows callback. Returning TRUE goes on to the next top-level window, and returning FALSE
// stops the enumeration at the first match.
BOOL CALLBACK MatchWindowClass(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<TWindowClassSearch*>(param);
    wchar_t text[256];
    // Windows without a caption or not visible are skipped and leave Found as it is.
    if (GetWindowTextW(window, text, std::size(text)) == 0 || !IsWindowVisible(window)) return TRUE;
    wchar_t className[256];
    const int length = GetClassNameW(window, className, std::size(className));
    // The class name is compared without regard to letter case; a mismatch resets Found to false,
    // so only the window that stops the search decides the result.
    search.Found = SameText(std::wstring(className, length), search.ClassName);
    return !search.Found;
}

// Compares only the file-name part of each image path, so "C:\\app\\setup.exe" matches exeName
// "SETUP.EXE".
bool IsExeRunning(const std::wstring& exeName) {
    const std::vector<TProcessEntry> processes = GetProcessList();
    return std::any_of(processes.begin(), processes.end(), [&](const TProcessEntry& process) {
        return SameText(ExtractFileName(process.FileName), exeName);
    });
}

// Found stays false when no visible captioned window has the class.
bool IsWindowClassShown(const std::wstring& windowClass) {
    TWindowClassSearch search{windowClass};
    EnumWindows(MatchWindowClass, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// Starts the program; an empty handle when it cannot be started.
TOwnedHandle StartProcess(const std::wstring& cmdLine, STARTUPINFOW startupInfo, bool inheritHandles,
                          const std::wstring& workDir) {
    std::wstring commandLine = cmdLine;  // CreateProcessW may write into it
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inheritHandles, NORMAL_PRIORITY_CLASS, nullptr,
                        workDir.empty() ? nullptr : workDir.c_str(), &startupInfo, &info))
        return nullptr;
    // Only the process handle is kept, so the thread handle is closed at once; the thread itself
    // keeps running.
    CloseHandle(info.hThread);
    // The process handle is returned to the caller, whose TOwnedHandle closes it.
    return TOwnedHandle(info.hProcess);
}

// Waits in steps, calling back after each step that the program outlives, and ends the program
// once the time limit has passed (again after every further step, until it has ended).
int WaitForExitCode(HANDLE process, const TProcessCallback& callback) {
    // Elapsed time is measured from the start of the wait, using the tick count from Clock().
    const ULONGLONG started = Clock().TickCount();
    // Each timeout is one step of RunProcessWaitStepMs (1000 ms); the loop ends only when the
    // process handle is signalled, that is, when the process has ended.
    while (WaitForSingleObject(process, RunProcessWaitStepMs) == WAIT_TIMEOUT) {
        // Once 3000000 ms (50 minutes) have passed, every further step asks again for the process
        // to be ended, until the wait sees it gone.
        if (Clock().TickCount() - started >= RunProcessTimeLimitMs) TerminateProcess(process, 0);
        // The callback also runs after a step in which termination was requested.
        if (callback) callback();
    }
    DWORD exitCode = 0;
    // Read only after the process has ended; a process ended by the time limit reports 0, the code
    // given to TerminateProcess.
    GetExitCodeProcess(process, &exitCode);
    return static_cast<int>(exitCode);
}

// Opens or creates the file with an inheritable handle, so that a child started with handle
// inheritance receives it. Full sharing lets other handles to the same file stay open.
TOwnedHandle OpenInheritable(const std::wstring& path, DWORD access, DWORD creation, DWORD flags) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    &inheritable, creation, flags, nullptr);
    // Raises instead of returning an empty handle, so callers always get a valid handle.
    if (file == INVALID_HANDLE_VALUE) RaiseOSError(GetLastError(), path);
    return TOwnedHandle(file);
}

// A temporary file that a child program writes its output into; removed when closed.
class TCaptureFile {
public:
    // GetTempFileNameW creates a uniquely named empty file in the temp folder, and CREATE_ALWAYS
    // then reopens it. Because of FILE_FLAG_DELETE_ON_CLOSE, the file goes away when the last
    // handle to it closes.
    TCaptureFile() {
        wchar_t folder[MAX_PATH + 1];
        wchar_t path[MAX_PATH];
        if (!GetTempPathW(std::size(folder), folder) || !GetTempFileNameW(folder, L"out", 0, path))
            RaiseOSError(GetLastError());
        FHandle = OpenInheritable(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
    }
    // The raw handle stays owned by this object, so it must outlive the child that writes through
    // it.
    HANDLE Handle() const { return FHandle.get(); }

    // Reads everything written so far. It must be called only after the child has ended, or its
    // output could still be growing.
    std::wstring ReadText() const {
        LARGE_INTEGER size{};
        const LARGE_INTEGER start{};
        // The child's writes move the file pointer it shares with this handle, so the pointer is
        // put back at the start before reading.
        if (!GetFileSizeEx(Handle(), &size) || !SetFilePointerEx(Handle(), start, nullptr, FILE_BEGIN)) return {};
        std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
        DWORD read = 0;
        if (!ReadFile(Handle(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return {};
        bytes.resize(read);
        // The bytes are decoded as the ANSI code page, the encoding console programs write by
        // default.
        return DecodeText(bytes, CP_ACP);
    }

private:
    // Owns the delete-on-close handle; destroying the object removes the file.
    TOwnedHandle FHandle;
};

// ---- Files


}  // namespace

// Keeps everything before the last backslash or slash: "C:\\a\\b.txt" gives "C:\\a". A bare name
// gives an empty string.
std::wstring ExtractFileDir(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

// Also splits at a drive colon, so "C:b.txt" gives "b.txt".
std::wstring ExtractFileName(const std::wstring& path) {
    return path.substr(path.find_last_of(L"\\/:") + 1);  // npos + 1 == 0: no separator
}

// Adds a backslash only when the path does not already end in one; an empty path becomes "\\".
std::wstring IncludeTrailingBackslash(const std::wstring& path) {
    return !path.empty() && path.back() == L'\\' ? path : path + L'\\';
}

// GetModuleFileNameW returns the buffer size when the path was cut, so the buffer doubles from
// MAX_PATH until the returned length is smaller than the buffer. A failure returns 0, which gives
// an empty string.
std::wstring ProgramFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Ends with exactly one backslash, as ExtractFileDir removes the separator and
// IncludeTrailingBackslash adds it back.
std::wstring GetSetupDir() {
    return IncludeTrailingBackslash(ExtractFileDir(ProgramFileName()));
}

std::wstring GetShortPath(const std::wstring& path) {
    // The first call only asks for the size needed, terminator included; 0 means the path does not
    // exist or has no short form.
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return path;
    std::wstring shortPath(size, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), size);
    // The second call returns the length without the terminator, so a length at or above size
    // means the path changed between the two calls.
    if (length == 0 || length >= size) return path;
    shortPath.resize(length);
    return shortPath;
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Works from the innermost folder outwards by recursion. "C:\\a\\b\\" is trimmed to "C:\\a\\b",
// which first ensures "C:\\a" and then creates "b".
bool ForceDirectories(const std::wstring& path) {
    std::wstring folder = path;
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    // A path made only of backslashes, or an empty one, cannot be created.
    if (folder.empty()) return false;
    // An existing entry ends the recursion: it succeeds only when that entry is a folder, not a
    // file.
    if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return DirectoryExists(folder);
    const std::wstring parent = ExtractFileDir(folder);
    // The recursion stops at a drive such as "C:", which cannot be created.
    if (!parent.empty() && parent != folder && parent.back() != L':' && !ForceDirectories(parent)) return false;
    // ERROR_ALREADY_EXISTS is taken as success, since another process may have made the folder in
    // the meantime.
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// Runs the waiting messages through TranslateMessage and DispatchMessageW, so windows stay
// responsive during long work on this thread.
void ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the main loop
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// ---- Processes and windows

std::vector<TProcessEntry> GetProcessList() {
    std::vector<TProcessEntry> processes;
    // One buffer of 32768 characters, the longest path Windows allows, is reused for every
    // process.
    std::vector<wchar_t> buffer(32768);
    for (const DWORD pid : ProcessIds()) {
        std::wstring fileName = ProcessImagePath(pid, buffer);
        // Processes whose image path cannot be read are left out, as are those that ended after
        // the ids were listed.
        if (!fileName.empty()) processes.push_back({std::move(fileName), pid});
    }
    return processes;
}

// Exactly one of the two names must be given. Both empty or both set give false without searching.
bool IsRunning(const std::wstring& exeName, const std::wstring& windowClass) {
    if (!exeName.empty() && windowClass.empty()) return IsExeRunning(exeName);
    if (exeName.empty() && !windowClass.empty()) return IsWindowClassShown(windowClass);
    return false;
}

bool TerminateProcessById(DWORD pid) {
    // Opening with PROCESS_TERMINATE fails for processes this account may not end, which returns
    // false.
    const TOwnedHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
    return process && TerminateProcess(process.get(), 0);
}

std::optional<DWORD> FindOracleProcess() {
    for (const TProcessEntry& process : GetProcessList())
        if (SameText(ExtractFileName(process.FileName), L"oracle.exe")) return process.Pid;
    return std::nullopt;
}

std::optional<std::vector<DWORD>> GetProcessThreads(DWORD pid) {
    // The thread snapshot covers every process, since the process id argument is ignored for
    // TH32CS_SNAPTHREAD, so threads are filtered by owner below.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
    const TOwnedHandle owner(snapshot);
    std::vector<DWORD> threads;
    THREADENTRY32 entry{};
    // dwSize must be set before Thread32First, or the call fails.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == pid) threads.push_back(entry.th32ThreadID);
    // A process that has no threads in the snapshot, or does not exist, gives an empty list, not
    // nullopt.
    return threads;
}

int RunProcess(const std::wstring& cmdLine, int showCmd, const STARTUPINFOW* startupInfo, const std::wstring& workDir,
               const TProcessCallback& callback) {
    // A given startupInfo is copied whole, and showCmd is then ignored.
    STARTUPINFOW info{};
    if (startupInfo) {
        info = *startupInfo;
    } else {
        info.cb = sizeof(info);
        info.dwFlags = STARTF_USESHOWWINDOW;
        info.wShowWindow = static_cast<WORD>(showCmd);
    }
    // Handles are inherited only when the caller passed startupInfo, which may name handles for
    // the child.
    const TOwnedHandle process = StartProcess(cmdLine, info, startupInfo != nullptr, workDir);
    if (!process) return -1;
    // Without a callback the process handle is closed on return while the program keeps running.
    return callback ? WaitForExitCode(process.get(), callback) : 0;
}

TCapturedRun RunProcessCaptured(const std::wstring& cmdLine, const std::wstring& workDir,
                                const TProcessCallback& callback) {
    // Declared first so it is destroyed last, after the child's handle has been waited on and its
    // output read.
    const TCaptureFile capture;
    // Standard input comes from the NUL device, so a child that reads input gets end of file at
    // once instead of blocking.
    const TOwnedHandle emptyInput = OpenInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING, 0);
    STARTUPINFOW info{};
    info.cb = sizeof(info);
    info.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    info.wShowWindow = SW_HIDE;
    info.hStdInput = emptyInput.get();
    // Output and error share one handle and file pointer, so their text lands interleaved in the
    // order written.
    info.hStdOutput = info.hStdError = capture.Handle();
    const TOwnedHandle process = StartProcess(cmdLine, info, true, workDir);
    // A start failure returns the default result: ExitCode -1 and empty Output.
    if (!process) return {};
    // An empty callback still gets the time-limited wait, because WaitForExitCode checks the
    // callback before calling it.
    const int exitCode = WaitForExitCode(process.get(), callback);
    return {exitCode, capture.ReadText()};
}

// ---- Services

DWORD GetServiceState(const std::wstring& name) {
    // Connect rights are enough to open a service for status queries.
    const TServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) RaiseOSError(GetLastError());
    const TServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    SERVICE_STATUS status{};
    // 0 is no SERVICE_* state, so it can stand for a service that is missing or cannot be queried.
    return service && QueryServiceStatus(service.get(), &status) ? status.dwCurrentState : 0;
}

bool IsServiceRunning(const std::wstring& name) { return GetServiceState(name) == SERVICE_RUNNING; }

bool ServiceExists(const std::wstring& name) {
    const TServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    // The service handle is a temporary that is tested and closed at once.
    return manager && TServiceHandle(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
}

// ---- Files

void SaveLinesToFile(const std::wstring& path, const std::vector<std::wstring>& lines) {
    std::wstring text;
    // Every line, the last included, gets CR LF, so an empty list gives an empty file.
    for (const std::wstring& line : lines) text.append(line).append(L"\r\n");
    const std::string bytes = EncodeText(text, CP_ACP);
    const std::wstring folder = ExtractFileDir(path);
    if (!folder.empty()) ForceDirectories(folder);  // a folder that cannot be made fails the file's creation
    // Share mode 0 keeps the file locked to this handle until it is written and closed.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) RaiseOSError(GetLastError(), path);
    const TOwnedHandle owner(file);
    DWORD written = 0;
    // A short write also raises; GetLastError may then report no error.
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written != bytes.size())
        RaiseOSError(GetLastError(), path);
}

// The text is written as one line with a trailing CR LF.
void SaveTextToFile(const std::wstring& path, const std::wstring& text) { SaveLinesToFile(path, {text}); }

std::wstring NewGuidString() {
    GUID guid;
    const HRESULT result = CoCreateGuid(&guid);
    if (FAILED(result)) RaiseOSError(result);
    // 39 characters hold the 38-character braced form plus its terminator.
    wchar_t text[39];
    StringFromGUID2(guid, text, std::size(text));
    return text;
}

// Lists the folder's entries and stops at the first one that counts as content.
bool IsFolderEmpty(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((IncludeTrailingBackslash(path) + L"*").c_str(), &entry);
    // A folder that cannot be listed, including a missing one, counts as empty.
    if (search == INVALID_HANDLE_VALUE) return true;
    bool empty = true;
    do {
        // In a do-while, continue jumps to the loop condition, so hidden and system entries are
        // skipped without changing the result.
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
        // Any visible entry whose name does not start with "." makes the folder non-empty and ends
        // the loop; "." and ".." keep it empty.
        empty = entry.cFileName[0] == L'.';
    } while (empty && FindNextFileW(search, &entry));
    FindClose(search);
    return empty;
}

// ---- System facts

int GetTotalPhysicalMemoryMB() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    GlobalMemoryStatusEx(&status);
    // A shift by 20 turns bytes into megabytes: 8589934592 bytes give 8192.
    return static_cast<int>(status.ullTotalPhys >> 20);
}

bool IsUserAdmin() {
    HANDLE token = nullptr;
    // TRUE checks access as the process, and ERROR_NO_TOKEN means the thread is not impersonating.
    // Only then does the process token stand in; any other failure gives false.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
        (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)))
        return false;
    const TOwnedHandle owner(token);
    DWORD size = 0;
    // The first call only learns the buffer size the group list needs.
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) return false;
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(administrators);
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &sidSize)) return false;
    const auto& groups = *reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    // Every group in the token is compared, whatever its attributes, so a deny-only Administrators
    // entry also counts.
    return std::any_of(groups.Groups, groups.Groups + groups.GroupCount,
                       [&](const SID_AND_ATTRIBUTES& group) { return EqualSid(group.Sid, administrators); });
}

// Walks the adapter subkeys and looks up the interface with the same name under Interfaces.
bool IsDHCPEnabled() {
    const std::wstring parameters = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\";
    HKEY adaptersKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (parameters + L"Adapters").c_str(), 0, KEY_READ, &adaptersKey) != ERROR_SUCCESS)
        return false;
    const TRegKey adapters(adaptersKey);
    wchar_t name[256];
    DWORD length = std::size(name);
    for (DWORD index = 0; RegEnumKeyExW(adaptersKey, index, name, &length, nullptr, nullptr, nullptr, nullptr) ==
                          ERROR_SUCCESS;
         ++index, length = std::size(name)) {
        const std::wstring adapter(name, length);
        // Only braced names, the GUID form interfaces use, are checked.
        if (adapter.front() != L'{' || adapter.back() != L'}') continue;
        // An interface without a readable EnableDHCP value has no DHCP setting.
        DWORD enableDhcp = 0, size = sizeof(enableDhcp);
        if (RegGetValueW(HKEY_LOCAL_MACHINE, (parameters + L"Interfaces\\" + adapter).c_str(), L"EnableDHCP",
                         RRF_RT_REG_DWORD, nullptr, &enableDhcp, &size) == ERROR_SUCCESS &&
            enableDhcp == 1)
            return true;
    }
    return false;
}

bool IsWOW64() {
    BOOL wow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &wow64)) throw EAssertionFailed(L"IsWOW64(): Bad process handle");
    // The Win32 BOOL becomes bool; any nonzero value is true.
    return wow64;
}

// Goes through SystemFacts(), so a test's replacement answers instead of the system.
bool RunningOnWOW64() { return SystemFacts().IsWOW64(); }
