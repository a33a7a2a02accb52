// System libraries loaded from the system folder only, the DLL search path hardened at start-up
// (the way of Windows 8, and the older ways), and the look-up of the functions of later systems.
#include <gtest/gtest.h>
#include <windows.h>

#include "util/FileSystem.h"
#include "util/SystemLibraries.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"

namespace {

// A library that does nothing, built beside the test programs: in their own folder.
const wchar_t* const Probe = L"fixture_probe.dll";

std::wstring ModuleFolder(HMODULE module) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    return ExtractFileDir(std::wstring(path, length));
}

// The folders a 32-bit program's system libraries come from: System32, or SysWOW64 under WOW64.
bool IsSystemFolder(const std::wstring& folder) {
    wchar_t system[MAX_PATH], wow64[MAX_PATH];
    const UINT systemLength = GetSystemDirectoryW(system, MAX_PATH);
    const UINT wow64Length = GetSystemWow64DirectoryW(wow64, MAX_PATH);
    return SameText(folder, std::wstring(system, systemLength)) ||
           (wow64Length != 0 && SameText(folder, std::wstring(wow64, wow64Length)));
}

// Stand-ins for the system functions that harden the search, recording how they were called.
DWORD DefaultDirectories = 0;
BOOL DefaultDirectoriesSet = FALSE;
std::wstring DllDirectory = L"(unset)";

BOOL WINAPI RecordDefaultDllDirectories(DWORD flags) {
    DefaultDirectories = flags;
    return DefaultDirectoriesSet;
}

BOOL WINAPI RecordDllDirectory(LPCWSTR path) {
    DllDirectory = path ? path : L"(null)";
    return TRUE;
}

// Whether a search by name finds the library.
bool Loads(const wchar_t* name) { return static_cast<bool>(TUniqueModule(LoadLibraryW(name))); }

}  // namespace

TEST(SystemLibrariesTest, RichEditAndHelpLoadFromTheSystemFolder) {
    for (const wchar_t* name : {L"riched20.dll", L"hhctrl.ocx", L"version.dll", L"psapi.dll"}) {
        const TUniqueModule module(LoadSystemLibrary(name));
        ASSERT_TRUE(module) << testing::PrintToString(std::wstring(name));
        EXPECT_TRUE(IsSystemFolder(ModuleFolder(module.Get()))) << testing::PrintToString(ModuleFolder(module.Get()));
    }
    using THtmlHelp = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    const TUniqueModule help(LoadSystemLibrary(L"hhctrl.ocx"));
    EXPECT_NE(LibraryFunction<THtmlHelp>(help.Get(), "HtmlHelpW"), nullptr);
    EXPECT_EQ(LibraryFunction<THtmlHelp>(help.Get(), "NoSuchFunction"), nullptr);
    EXPECT_EQ(LibraryFunction<THtmlHelp>(nullptr, "HtmlHelpW"), nullptr);
}

TEST(SystemLibrariesTest, ALibraryBesideTheProgramIsNeverTakenForASystemOne) {
    ASSERT_TRUE(Loads(Probe)) << "a search by name finds it in the program's folder";
    EXPECT_EQ(LoadSystemLibrary(Probe), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(SystemLibrariesTest, TheFunctionsOfLaterSystemsAreFoundWhereTheSystemHasThem) {
    // Wine answers as a recent Windows does.
    const TLaterSystemFunctions& found = LaterSystemFunctions();
    EXPECT_NE(found.SetDllDirectoryW, nullptr);
    EXPECT_NE(found.IsWow64Process, nullptr);
    EXPECT_NE(found.GetTickCount64, nullptr);
    EXPECT_NE(found.QueryFullProcessImageNameW, nullptr);
    EXPECT_NE(found.SetDefaultDllDirectories, nullptr);

    const TLaterSystemFunctions none;
    SetLaterSystemFunctions(&none);
    EXPECT_EQ(LaterSystemFunctions().GetTickCount64, nullptr);
    SetLaterSystemFunctions(nullptr);
    EXPECT_EQ(LaterSystemFunctions().GetTickCount64, found.GetTickCount64);
}

// Hardening changes the search of the whole process: each way runs in a process of its own.
TEST(SystemLibrariesTest, HardenedSearchTakesOnlySystemLibrariesByName) {
    EXPECT_EXIT(
        {
            if (!Loads(Probe)) _exit(2);  // found in the program's folder before
            HardenDllSearchPath();
            _exit(Loads(Probe) ? 3 : Loads(L"riched20.dll") ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
}

// The older ways, through the stand-ins: Wine cannot show that the current folder drops out of
// the search (it keeps searching it after SetDllDirectoryW(L"")).
TEST(SystemLibrariesTest, WithoutDefaultDllDirectoriesTheCurrentFolderIsLeftOut) {
    const struct {
        const char* System;
        bool HasDefaultDirectories, DefaultDirectoriesSet, HasDllDirectory;
        DWORD ExpectedDefaultDirectories;
        std::wstring ExpectedDllDirectory;
    } cases[] = {
        {"Windows 8", true, true, true, LOAD_LIBRARY_SEARCH_SYSTEM32, L"(unset)"},
        {"refused by the system", true, false, true, LOAD_LIBRARY_SEARCH_SYSTEM32, L""},
        {"Vista and 7 without KB2533623, XP SP1 and later", false, false, true, 0, L""},
        {"XP before SP1", false, false, false, 0, L"(unset)"},
    };
    for (const auto& c : cases) {
        DefaultDirectories = 0;
        DefaultDirectoriesSet = c.DefaultDirectoriesSet;
        DllDirectory = L"(unset)";
        TLaterSystemFunctions older;
        if (c.HasDefaultDirectories) older.SetDefaultDllDirectories = &RecordDefaultDllDirectories;
        if (c.HasDllDirectory) older.SetDllDirectoryW = &RecordDllDirectory;
        SetLaterSystemFunctions(&older);
        HardenDllSearchPath();
        SetLaterSystemFunctions(nullptr);
        EXPECT_EQ(DefaultDirectories, c.ExpectedDefaultDirectories) << c.System;
        EXPECT_EQ(DllDirectory, c.ExpectedDllDirectory) << c.System;
    }
}
