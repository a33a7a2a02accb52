// The process snapshot against real processes: a stand-in program that holds a library from its
// own folder and one from elsewhere is found with the full paths of its program and of both.
#include "util/ProcessList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "HoldingProcess.h"
#include "TempFolder.h"
#include "util/FileSystem.h"
#include "util/Text.h"

using testing::Contains;
using testing::Not;

namespace {

// Collects a pointer to each entry with the given process id, so a test can require exactly one;
// the pointers point into the list's own entries and are used before the list is refreshed again.
std::vector<const TProcEntry*> EntriesOf(const TProcEntryList& list, DWORD pid) {
    std::vector<const TProcEntry*> found;
    for (const TProcEntry& entry : list.Entries())
        if (entry.ProcessId == pid) found.push_back(&entry);
    return found;
}

// The module paths in upper case.
std::vector<std::wstring> ModulePaths(const TProcEntry& entry) {
    std::vector<std::wstring> paths;
    // One path per module, in the snapshot's order; a process without modules gives an empty
    // vector.
    for (const TModuleUse& module : entry.Modules) paths.push_back(UpperCaseOrdinal(module.Path));
    return paths;
}

TEST(ProcessList, AProcessComesWithTheFullPathsOfItsProgramAndItsModules) {
    TTempFolder folder;
    const std::wstring program = folder / L"App\\holder.exe", own = folder / L"App\\own.dll",
                       other = folder / L"Other\\other.dll";
    for (const std::wstring& path : {program, own, other}) ForceDirectories(ExtractFileDir(path));
    ASSERT_TRUE(CopyFileW(HolderProgram().c_str(), program.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(ProbeLibrary().c_str(), own.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(ProbeLibrary().c_str(), other.c_str(), FALSE));
    // own.dll is named bare and so has to be found next to holder.exe in App, while other.dll is
    // given with its full path in Other; both must come back as full paths.
    THoldingProcess holder(program, {L"own.dll", other});

    TProcEntryList list;
    list.Refresh();
    list.Refresh();  // a new snapshot, not one added to the last
    const std::vector<const TProcEntry*> entries = EntriesOf(list, holder.Id());
    // A Refresh that added to the last snapshot would list the holder twice here, giving 2 instead
    // of 1.
    ASSERT_EQ(entries.size(), 1u);
    const TProcEntry& entry = *entries.front();
    EXPECT_TRUE(SameText(entry.ExePath, program)) << testing::PrintToString(entry.ExePath);
    const std::vector<std::wstring> modules = ModulePaths(entry);
    EXPECT_THAT(modules, Contains(UpperCaseOrdinal(own)));
    EXPECT_THAT(modules, Contains(UpperCaseOrdinal(other)));
    // Only the loaded libraries are expected among the modules, not the executable itself.
    EXPECT_THAT(modules, Not(Contains(UpperCaseOrdinal(program)))) << "the program is no module of its own";
    for (const TModuleUse& module : entry.Modules) {
        // Position 1 means a drive letter followed by ":\", as in "C:\...\App\own.dll"; a bare or
        // relative name fails.
        EXPECT_EQ(module.Path.find(L":\\"), 1u) << "a full path: " << testing::PrintToString(module.Path);
        // In a fresh snapshot no module is expected to be flagged as used.
        EXPECT_FALSE(module.Used);
    }

    // The test program itself must appear once, under the path of its own executable.
    const std::vector<const TProcEntry*> self = EntriesOf(list, GetCurrentProcessId());
    ASSERT_EQ(self.size(), 1u);
    EXPECT_TRUE(SameText(self.front()->ExePath, ProgramFileName()));

    holder.End();
    // A third snapshot, taken after the holder has ended.
    list.Refresh();
    EXPECT_TRUE(EntriesOf(list, holder.Id()).empty()) << "an ended process is gone from the next snapshot";
}

}  // namespace
