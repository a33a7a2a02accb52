// The system's own libraries, loaded where no planted copy can stand in for them, and the few
// functions that only later Windows versions have, looked up at run time so that the program
// still starts on Windows XP.
#pragma once

#include <windows.h>

// Takes the program's and the current folder out of the search for libraries loaded by name
// from now on, as far as this Windows allows: only the system folder on Windows 8 (and on Vista
// and 7 with update KB2533623); elsewhere the current folder no longer. Called first thing.
void HardenDllSearchPath();

// Loads the library from the system folder, its own dependencies searched there before any other
// folder; null (GetLastError() set) when it cannot be loaded.
HMODULE LoadSystemLibrary(const wchar_t* fileName);

// The function the module exports, as the wanted function pointer type; null when the module is
// null or has no such function.
template <typename TFunction>
TFunction LibraryFunction(HMODULE module, const char* name) {
    return module ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The functions of later Windows versions that the program uses (from kernel32.dll); null where
// this Windows has none. Every caller has a way for the systems without it.
struct TLaterSystemFunctions {
    // Windows XP (Windows 2000 has none)
    void(WINAPI* GetNativeSystemInfo)(LPSYSTEM_INFO info) = nullptr;
    // Windows XP SP1
    BOOL(WINAPI* SetDllDirectoryW)(LPCWSTR path) = nullptr;
    // Windows XP SP2, Server 2003 SP1
    BOOL(WINAPI* IsWow64Process)(HANDLE process, PBOOL wow64) = nullptr;
    // Windows Vista
    ULONGLONG(WINAPI* GetTickCount64)() = nullptr;
    BOOL(WINAPI* QueryFullProcessImageNameW)(HANDLE process, DWORD flags, LPWSTR name, PDWORD length) = nullptr;
    // Windows 8; Vista and 7 with update KB2533623
    BOOL(WINAPI* SetDefaultDllDirectories)(DWORD flags) = nullptr;
};

// The functions this Windows has, looked up once; or those a test installed.
const TLaterSystemFunctions& LaterSystemFunctions();
// Installs other functions (none: the system's again), so that a test can take the ways of an
// older Windows; the caller keeps ownership.
void SetLaterSystemFunctions(const TLaterSystemFunctions* functions);
