/*
 * Builds a table of optional kernel32 exports once and lets a test swap in another, non-owned
 * table; HardenDllSearchPath and LoadSystemLibrary use it to narrow where libraries load from.
 */
#include "util/SystemLibraries.h"

#include <string>

namespace {

TLaterSystemFunctions LookUpLaterSystemFunctions() {
    // kernel32.dll is loaded in every process, so no load and no FreeLibrary are needed.
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    TLaterSystemFunctions found;
// decltype gives each member's pointer type and #Name the export of the same name, left null when
// absent.
#define NORVIK_LOOK_UP(Name) found.Name = LibraryFunction<decltype(found.Name)>(kernel, #Name)
    NORVIK_LOOK_UP(GetNativeSystemInfo);
    NORVIK_LOOK_UP(SetDllDirectoryW);
    NORVIK_LOOK_UP(IsWow64Process);
    NORVIK_LOOK_UP(GetTickCount64);
    NORVIK_LOOK_UP(QueryFullProcessImageNameW);
    NORVIK_LOOK_UP(SetDefaultDllDirectories);
#undef NORVIK_LOOK_UP
    return found;
}

const TLaterSystemFunctions* InstalledFunctions = nullptr;

}  // namespace

void HardenDllSearchPath() {
    const TLaterSystemFunctions& system = LaterSystemFunctions();
    // Success makes SetDllDirectoryW unnecessary; a failing call falls through to it.
    if (system.SetDefaultDllDirectories && system.SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
    if (system.SetDllDirectoryW) system.SetDllDirectoryW(L"");
}

HMODULE LoadSystemLibrary(const wchar_t* fileName) {
    // With a zero-size buffer the call returns the length including the null (20 for
    // C:\Windows\system32); the second call returns 19, which resize keeps. A failure gives 0,
    // hence the empty check.
    std::wstring path(GetSystemDirectoryW(nullptr, 0), L'\0');  // room for the terminating null
    if (path.empty()) return nullptr;
    path.resize(GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size())));
    path.append(L"\\").append(fileName);
    // With the full path, the library's own imports are searched from its folder, not from ours.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

const TLaterSystemFunctions& LaterSystemFunctions() {
    static const TLaterSystemFunctions systemFunctions = LookUpLaterSystemFunctions();
    // The system table is built at the first call even while a test table is installed.
    return InstalledFunctions ? *InstalledFunctions : systemFunctions;
}

void SetLaterSystemFunctions(const TLaterSystemFunctions* functions) { InstalledFunctions = functions; }
