#include "util/ProcessList.h"

#include <tlhelp32.h>

#include "util/Exceptions.h"
#include "util/Processes.h"
#include "util/UniqueHandle.h"

namespace {

// Toolhelp's module list, which kernel32 has on every Windows from XP on, so that the program
// needs no psapi.dll from beside it. The system refuses it with ERROR_BAD_LENGTH while the process
// is loading or unloading a module; it is asked again then.
TUniqueSnapshot ModuleSnapshot(DWORD pid) {
    constexpr int Attempts = 5;
    TUniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
    for (int attempt = 1; !snapshot && GetLastError() == ERROR_BAD_LENGTH && attempt < Attempts; ++attempt)
        snapshot.Reset(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
    return snapshot;
}

std::vector<TModuleUse> ProcessModules(DWORD pid) {
    const TUniqueSnapshot snapshot = ModuleSnapshot(pid);
    if (!snapshot) return {};
    std::vector<TModuleUse> modules;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    // The first module is the program itself.
    if (!Module32FirstW(snapshot.Get(), &entry)) return {};
    while (Module32NextW(snapshot.Get(), &entry)) modules.push_back({entry.szExePath});
    return modules;
}

}  // namespace

void TProcEntryList::Refresh() {
    FEntries.clear();
    const TUniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) RaiseLastOSError(L"CreateToolhelp32Snapshot");
    std::vector<wchar_t> buffer(32768);
    PROCESSENTRY32W record{};
    record.dwSize = sizeof(record);
    for (BOOL more = Process32FirstW(snapshot.Get(), &record); more; more = Process32NextW(snapshot.Get(), &record)) {
        std::wstring path = ProcessImagePath(record.th32ProcessID, buffer);
        FEntries.push_back({.ProcessId = record.th32ProcessID,
                            .ExePath = path.empty() ? record.szExeFile : std::move(path),
                            .Modules = ProcessModules(record.th32ProcessID)});
    }
}
