/*
 * Lists running processes from Toolhelp snapshots and finds each one's executable path with the
 * newer image-name query, or on Windows XP with psapi. IsRunning checks either executable names
 * from that list or the classes of visible top-level windows. RunProcess and RunProcessCaptured
 * start programs through StartProcess and wait in WaitForExitCode, which polls once a second,
 * calls back and ends the program after the time limit. For a captured run, a delete-on-close
 * temporary file is inherited by the child as its standard output and error, and it is read back
 * and decoded after the child exits.
 */
#include "util/Processes.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>

#include "util/Clock.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/SystemLibraries.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"

namespace {

// Carries the class name into the EnumWindows callback through its LPARAM and brings the result
// back out.
struct TWindowClassSearch {
    std::wstring ClassName;
    bool Found = false;
};

// Holds the ids in the snapshot's order; the list is empty when no snapshot can be taken.
std::vector<DWORD> ProcessIds() {
    const TUniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return {};
    std::vector<DWORD> ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry))
        ids.push_back(entry.th32ProcessID);
    return ids;
}

}  // namespace

// On entry, length holds the buffer's capacity. On success the query sets it to the number of
// characters written, without the terminator, so the string is cut to exactly the path.
std::wstring ProcessImagePath(DWORD pid, std::vector<wchar_t>& buffer) {
    if (const auto queryImageName = LaterSystemFunctions().QueryFullProcessImageNameW) {
        const TUniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        DWORD length = static_cast<DWORD>(buffer.size());
        if (!process || !queryImageName(process.Get(), 0, buffer.data(), &length)) return {};
        return std::wstring(buffer.data(), length);
    }
    // Windows XP has neither that query nor its limited access right: the path of the main module
    // is read from the process's memory.
    static const auto moduleFileName =
        LibraryFunction<decltype(&GetModuleFileNameExW)>(LoadSystemLibrary(L"psapi.dll"), "GetModuleFileNameExW");
    // A null module handle asks for the main module. The call returns the number of characters
    // copied, and 0 on failure, so a failure yields an empty string.
    const TUniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process || !moduleFileName) return {};
    return std::wstring(buffer.data(),
                        moduleFileName(process.Get(), nullptr, buffer.data(), static_cast<DWORD>(buffer.size())));
}

namespace {

// Skips windows that are hidden or have no caption. Found is overwritten for every window that is
// compared, and returning FALSE on a match stops EnumWindows, so after the enumeration Found is
// true only when a match stopped it.
BOOL CALLBACK MatchWindowClass(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<TWindowClassSearch*>(param);
    wchar_t text[256];
    if (GetWindowTextW(window, text, std::size(text)) == 0 || !IsWindowVisible(window)) return TRUE;
    wchar_t className[256];
    const int length = GetClassNameW(window, className, std::size(className));
    search.Found = SameText(std::wstring(className, length), search.ClassName);
    return !search.Found;
}

// Only the file-name part is compared, in any letter case. A process whose path cannot be queried
// is left out of GetProcessList, so it can never match here.
bool IsExeRunning(const std::wstring& exeName) {
    const std::vector<TProcessEntry> processes = GetProcessList();
    return std::any_of(processes.begin(), processes.end(), [&](const TProcessEntry& process) {
        return SameText(ExtractFileName(process.FileName), exeName);
    });
}

bool IsWindowClassShown(const std::wstring& windowClass) {
    TWindowClassSearch search{windowClass};
    EnumWindows(MatchWindowClass, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// Starts the program; an empty handle when it cannot be started.
TUniqueHandle StartProcess(const std::wstring& cmdLine, STARTUPINFOW startupInfo, bool inheritHandles,
                           const std::wstring& workDir, DWORD creationFlags = 0) {
    std::wstring commandLine = cmdLine;  // CreateProcessW may write into it
    PROCESS_INFORMATION info{};
    // With no application name, CreateProcessW takes the program from the first token of the
    // command line. A null environment passes this process's environment on to the child.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inheritHandles,
                        NORMAL_PRIORITY_CLASS | creationFlags, nullptr,
                        workDir.empty() ? nullptr : workDir.c_str(), &startupInfo, &info))
        return {};
    // Only the process handle is needed, so the thread handle is closed at once; left open, it
    // would leak with every run.
    CloseHandle(info.hThread);
    return TUniqueHandle(info.hProcess);
}

// Waits in steps, calling back after each step that the program outlives, and ends the program
// once the time limit has passed (again after every further step, until it has ended).
int WaitForExitCode(HANDLE process, const TProcessCallback& callback) {
    // Each wait lasts 1000 ms, so the program is ended after 3000 timed-out steps (3,000,000 ms).
    // TerminateProcess is then repeated after every further step until a wait stops timing out. A
    // failed wait also ends the loop. A program ended here reports exit code 0, which is also the
    // result when GetExitCodeProcess fails.
    const ULONGLONG started = Clock().TickCount();
    while (WaitForSingleObject(process, RunProcessWaitStepMs) == WAIT_TIMEOUT) {
        if (Clock().TickCount() - started >= RunProcessTimeLimitMs) TerminateProcess(process, 0);
        if (callback) callback();
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process, &exitCode);
    return static_cast<int>(exitCode);
}

TUniqueFile OpenInheritable(const std::wstring& path, DWORD access, DWORD creation, DWORD flags) {
    // With inheritance on, a child started with inheritHandles gets this handle. Full sharing lets
    // other handles to the same file open alongside it. On failure it raises with the path as the
    // message.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    TUniqueFile file(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 &inheritable, creation, flags, nullptr));
    if (!file) RaiseLastOSError(path);
    return file;
}

// A temporary file that a child program writes its output into; removed when closed.
class TCaptureFile {
public:
    // GetTempFileNameW with 0 creates an empty file under a unique name. Reopening it with
    // CREATE_ALWAYS and delete-on-close makes the system remove it when FFile closes.
    TCaptureFile() {
        wchar_t folder[MAX_PATH + 1];
        wchar_t path[MAX_PATH];
        if (!GetTempPathW(std::size(folder), folder) || !GetTempFileNameW(folder, L"out", 0, path))
            RaiseLastOSError();
        FFile = OpenInheritable(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
    }
    HANDLE Handle() const { return FFile.Get(); }

    std::wstring ReadText(unsigned codePage) const {
        LARGE_INTEGER size{};
        const LARGE_INTEGER start{};
        // The child wrote through the shared handle, so the file pointer sits at the end of the
        // output; it must go back to the start before reading. Any failure gives an empty text.
        if (!GetFileSizeEx(Handle(), &size) || !SetFilePointerEx(Handle(), start, nullptr, FILE_BEGIN)) return {};
        std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
        DWORD read = 0;
        if (!ReadFile(Handle(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return {};
        bytes.resize(read);
        return DecodeText(bytes, codePage);
    }

private:
    TUniqueFile FFile;
};

}  // namespace

void ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Removing WM_QUIT here would swallow the request to quit, so it is posted again and
            // the pump stops.
            PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the main loop
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::vector<TProcessEntry> GetProcessList() {
    std::vector<TProcessEntry> processes;
    // One buffer of 32768 characters, enough for the longest path with its terminator, is shared
    // by every query; processes with no path are skipped.
    std::vector<wchar_t> buffer(32768);
    for (const DWORD pid : ProcessIds()) {
        std::wstring fileName = ProcessImagePath(pid, buffer);
        if (!fileName.empty()) processes.push_back({std::move(fileName), pid});
    }
    return processes;
}

// Exactly one of the two names may be given; when both or neither are given the result is false.
bool IsRunning(const std::wstring& exeName, const std::wstring& windowClass) {
    if (!exeName.empty() && windowClass.empty()) return IsExeRunning(exeName);
    if (exeName.empty() && !windowClass.empty()) return IsWindowClassShown(windowClass);
    return false;
}

bool TerminateProcessById(DWORD pid) {
    const TUniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
    return process && TerminateProcess(process.Get(), 0);
}

// Returns the first match in the system's process order, so with several processes by that name
// the others are not reported.
std::optional<DWORD> FindOracleProcess() {
    for (const TProcessEntry& process : GetProcessList())
        if (SameText(ExtractFileName(process.FileName), L"oracle.exe")) return process.Pid;
    return std::nullopt;
}

std::optional<std::vector<DWORD>> GetProcessThreads(DWORD pid) {
    // The thread snapshot covers the whole system and its process id argument is ignored, so
    // threads are filtered by owner. A process with no listed threads gives an empty vector, not
    // nothing.
    const TUniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return std::nullopt;
    std::vector<DWORD> threads;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry))
        if (entry.th32OwnerProcessID == pid) threads.push_back(entry.th32ThreadID);
    return threads;
}

int RunProcess(const std::wstring& cmdLine, int showCmd, const STARTUPINFOW* startupInfo, const std::wstring& workDir,
               const TProcessCallback& callback) {
    STARTUPINFOW info{};
    if (startupInfo) {
        info = *startupInfo;
    } else {
        info.cb = sizeof(info);
        info.dwFlags = STARTF_USESHOWWINDOW;
        info.wShowWindow = static_cast<WORD>(showCmd);
    }
    // Handles are inherited exactly when start-up information is given.
    const TUniqueHandle process = StartProcess(cmdLine, info, startupInfo != nullptr, workDir);
    if (!process) return -1;
    // Without a callback the handle is closed on return while the program keeps running.
    return callback ? WaitForExitCode(process.Get(), callback) : 0;
}

TCapturedRun RunProcessCaptured(const std::wstring& cmdLine, const std::wstring& workDir,
                                const TProcessCallback& callback, unsigned outputCodePage) {
    // The capture file and the empty input must outlive the wait and ReadText, since the child
    // writes and reads through their inherited handles; a failed start returns ExitCode -1 and no
    // output.
    const TCaptureFile capture;
    // NUL as standard input makes every read by the child report end of file at once.
    const TUniqueFile emptyInput = OpenInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING, 0);
    STARTUPINFOW info{};
    info.cb = sizeof(info);
    info.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    info.wShowWindow = SW_HIDE;
    info.hStdInput = emptyInput.Get();
    // Output and error share one handle and one file position, so their text interleaves in the
    // order it was written.
    info.hStdOutput = info.hStdError = capture.Handle();
    const TUniqueHandle process = StartProcess(cmdLine, info, true, workDir, CREATE_NO_WINDOW);
    if (!process) return {};
    const int exitCode = WaitForExitCode(process.Get(), callback);
    return {exitCode, capture.ReadText(outputCodePage)};
}
