// Starts the setup and ends it as a crash or a power loss would, once its run's log holds a given
// number of entries, for the kill test (scripts/run-killtest.sh).
// Usage: killsetup LOG_FOLDER ENTRIES PROGRAM [ARGUMENTS...]
// The run's log is the file that appears in LOG_FOLDER after the start; its entries are counted
// as the element start tags the file holds. With ENTRIES above 0 the program and every process it
// started are terminated (TerminateProcess, no chance to tidy up) as soon as the log holds at
// least that many; with 0 the program runs to its end. Prints, one per line:
//     log <path of the run's log>
//     states <the entry counts the log was seen with, in order>
//     killed <entries> | ended <exit code>
// Exits 0, or 2 when the program cannot be started or its run writes no log.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr DWORD PollMilliseconds = 2;
constexpr DWORD RunLimitMilliseconds = 10 * 60 * 1000;

void Print(const std::wstring& line) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    std::printf("%s\n", bytes.c_str());
    std::fflush(stdout);
}

// The file's size and last write, so that the file is read only when it changed.
std::pair<ULONGLONG, ULONGLONG> Stamp(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {0, 0};
    return {(ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
            (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime};
}

using TStamps = std::map<std::wstring, std::pair<ULONGLONG, ULONGLONG>>;

TStamps LogsIn(const std::wstring& folder) {
    TStamps logs;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\*.xml").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return logs;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) logs[entry.cFileName] = Stamp(folder + L"\\" + entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return logs;
}

// The log file that is new in the folder, or changed: a run started within the same second as an
// earlier one writes the log of that name again. Empty until it appears.
std::wstring NewLog(const std::wstring& folder, const TStamps& before) {
    for (const auto& [name, stamp] : LogsIn(folder)) {
        const auto old = before.find(name);
        if (old == before.end() || old->second != stamp) return folder + L"\\" + name;
    }
    return {};
}

// The element start tags in the file; -1 when it cannot be read. The file is opened sharing
// everything, so that the setup's own writes and replacements of it go on as without the reader.
int CountEntries(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    std::string text;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    int count = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '<' && text[i + 1] != '/' && text[i + 1] != '?' && text[i + 1] != '!') ++count;
    return count;
}

// The process and every process it started, and those they started, parents first.
std::vector<DWORD> ProcessTree(DWORD root) {
    std::vector<std::pair<DWORD, DWORD>> processes;  // id, parent
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
            processes.emplace_back(entry.th32ProcessID, entry.th32ParentProcessID);
        CloseHandle(snapshot);
    }
    std::vector<DWORD> tree{root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (const auto& [id, parent] : processes)
            if (parent == tree[i] && id != root) tree.push_back(id);
    return tree;
}

// Ends the setup first, so that it starts nothing more, then what it started.
void KillTree(HANDLE setup, DWORD setupId) {
    const std::vector<DWORD> tree = ProcessTree(setupId);
    TerminateProcess(setup, 9);
    WaitForSingleObject(setup, 10000);
    for (size_t i = 1; i < tree.size(); ++i) {
        const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, tree[i]);
        if (!process) continue;
        TerminateProcess(process, 9);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
}

std::wstring Quoted(const std::wstring& argument) {
    return argument.find_first_of(L" \t\"") == std::wstring::npos ? argument : L"\"" + argument + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        Print(L"Usage: killsetup LOG_FOLDER ENTRIES PROGRAM [ARGUMENTS...]");
        return 2;
    }
    const std::wstring folder = argv[1];
    const int killAt = _wtoi(argv[2]);
    const std::wstring program = argv[3];
    std::wstring commandLine = Quoted(program);
    for (int i = 4; i < argc; ++i) commandLine += L" " + Quoted(argv[i]);
    const std::wstring programFolder = program.substr(0, program.find_last_of(L'\\'));

    const TStamps before = LogsIn(folder);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        programFolder.c_str(), &startup, &process)) {
        Print(L"cannot start " + program + L": error " + std::to_wstring(GetLastError()));
        return 2;
    }
    CloseHandle(process.hThread);

    std::wstring log;
    std::pair<ULONGLONG, ULONGLONG> lastStamp{0, 0};
    std::vector<int> states;
    bool killed = false;
    const DWORD start = GetTickCount();
    for (;;) {
        const bool ended = WaitForSingleObject(process.hProcess, PollMilliseconds) == WAIT_OBJECT_0;
        if (log.empty()) log = NewLog(folder, before);
        if (!log.empty()) {
            const auto stamp = Stamp(log);
            if (stamp != lastStamp || ended) {
                lastStamp = stamp;
                const int entries = CountEntries(log);
                if (entries > 0 && (states.empty() || states.back() != entries)) states.push_back(entries);
                if (!ended && killAt > 0 && entries >= killAt) {
                    KillTree(process.hProcess, process.dwProcessId);
                    killed = true;
                    break;
                }
            }
        }
        if (ended) break;
        if (GetTickCount() - start > RunLimitMilliseconds) {
            Print(L"the program did not end within the limit");
            KillTree(process.hProcess, process.dwProcessId);
            killed = true;
            break;
        }
    }
    if (killed && !log.empty()) {
        const int entries = CountEntries(log);
        if (entries > 0 && states.back() != entries) states.push_back(entries);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    if (log.empty()) {
        Print(L"the run wrote no log into " + folder);
        return 2;
    }
    Print(L"log " + log);
    std::wstring counts;
    for (const int count : states) counts += (counts.empty() ? L"" : L" ") + std::to_wstring(count);
    Print(L"states " + counts);
    Print(killed ? L"killed " + std::to_wstring(states.back()) : L"ended " + std::to_wstring(exitCode));
    return 0;
}
