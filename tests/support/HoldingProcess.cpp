/*
 * Starts copies of the holder program through TChildProcess and tells them, through the
 * HOLD_LIBRARIES and HOLD_MS variables, which libraries to load and how long to live. It then
 * polls a Toolhelp module snapshot of the child until every named library appears.
 */
#include "HoldingProcess.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>

#include "TempFolder.h"
#include "WindowInspector.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"

namespace {

std::wstring Joined(const std::vector<std::wstring>& items) {
    std::wstring text;
    // Joins with semicolons: {"a.dll", "b.dll"} gives "a.dll;b.dll".
    for (const std::wstring& item : items) text += (text.empty() ? L"" : L";") + item;
    return text;
}

TChildProcess::TEnvironment HolderEnvironment(const std::vector<std::wstring>& libraries, DWORD lifetimeMs) {
    TChildProcess::TEnvironment environment{{L"HOLD_LIBRARIES", Joined(libraries)}};
    // A lifetime of 0 leaves HOLD_MS unset.
    if (lifetimeMs) environment.emplace_back(L"HOLD_MS", std::to_wstring(lifetimeMs));
    return environment;
}

// The base names of the process's modules, upper case.
std::vector<std::wstring> ModuleNames(DWORD pid) {
    std::vector<std::wstring> names;
    const TUniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
    // A failed snapshot gives an empty list, which the polling in the constructor treats as
    // nothing loaded yet.
    if (!snapshot) return names;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32FirstW(snapshot.Get(), &entry); more; more = Module32NextW(snapshot.Get(), &entry))
        names.push_back(UpperCaseOrdinal(entry.szModule));
    return names;
}

}  // namespace

std::wstring HolderProgram() { return TestBinDir() + L"\\tests\\fixture_holder.exe"; }
std::wstring ProbeLibrary() { return TestBinDir() + L"\\tests\\fixture_probe.dll"; }

THoldingProcess::THoldingProcess(const std::wstring& program, const std::vector<std::wstring>& libraries,
                                 DWORD lifetimeMs)
    : FProcess(program, HolderEnvironment(libraries, lifetimeMs)) {
    // With no libraries all_of is true at once, and the wait ends on its first check.
    const bool holding = WaitFor([&] {
        const std::vector<std::wstring> loaded = ModuleNames(FProcess.Id());
        return std::all_of(libraries.begin(), libraries.end(), [&](const std::wstring& library) {
            // Names are compared by base name in upper case; a name without a backslash is taken
            // whole, because npos + 1 is 0.
            const std::wstring name = UpperCaseOrdinal(library.substr(library.find_last_of(L'\\') + 1));
            return std::find(loaded.begin(), loaded.end(), name) != loaded.end();
        });
    });
    EXPECT_TRUE(holding) << "the holder did not load " << testing::PrintToString(Joined(libraries));
}
