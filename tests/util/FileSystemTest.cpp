// Folders and files on the real disk: deletion of folder trees, text files, empty folders,
// free space and the temporary folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <vector>
#include <windows.h>

#include "TempFolder.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/SystemFacts.h"
#include "util/Text.h"

using testing::ElementsAre;

namespace {

// ---- Folder trees

TEST(DeleteFolderTree, DeletesAFolderWithEverythingInIt) {
    TTempFolder temp;
    const std::wstring tree = temp / L"NorvikFolderTree";
    // Callers name install folders with a trailing separator too.
    for (const std::wstring& name : {tree, tree + L"\\"}) {
        // The tree is rebuilt on each pass because the first pass deletes it, so both spellings of
        // the name are tried on the same full tree of a subfolder and two files.
        CreateDirectoryW(tree.c_str(), nullptr);
        CreateDirectoryW((tree + L"\\bin").c_str(), nullptr);
        WriteBytes(tree + L"\\readme.txt", "text");
        WriteBytes(tree + L"\\bin\\arm1.exe", "MZ");

        EXPECT_TRUE(DeleteFolderTree(name)) << testing::PrintToString(name);
        // INVALID_FILE_ATTRIBUTES means the path no longer names anything, so the top folder went
        // too, not just its contents.
        EXPECT_EQ(GetFileAttributesW(tree.c_str()), INVALID_FILE_ATTRIBUTES) << testing::PrintToString(name);
    }
}

TEST(DeleteFolderTree, MissingFolderOrAFileIsNotDeleted) {
    TTempFolder temp;
    WriteBytes(temp / L"file.txt", "text");
    EXPECT_FALSE(DeleteFolderTree(temp / L"missing"));
    // A plain file gives false just as a missing folder does, and the next line checks that the
    // file is still there.
    EXPECT_FALSE(DeleteFolderTree(temp / L"file.txt"));
    EXPECT_TRUE(FileExists(temp / L"file.txt"));
}

// A table of paths DeleteFolderTree must refuse. Those that are not full name a real folder
// through the current folder, so the test sees that nothing was touched; roots are only asked of
// the check, as a mistake there would take the test machine's drive with it.
TEST(DeleteFolderTree, RefusesRootsAndPathsThatAreNotFull) {
    TTempFolder temp;
    const std::wstring victim = temp / L"victim";
    CreateDirectoryW(victim.c_str(), nullptr);
    WriteBytes(victim + L"\\file.txt", "keep");
    // The process's current folder is saved here and restored further down, because the relative
    // entries below are resolved against it.
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    // This is an ASSERT: if the change failed, the relative paths would resolve against some other
    // folder.
    ASSERT_TRUE(SetCurrentDirectoryW(temp.Path().c_str()));
    const std::wstring drive = temp.Path().substr(0, 2);  // "C:"

    // Every entry but the empty one reaches victim without being a full path. The last one climbs
    // two levels out through ".." and then back in through the temp folder's own name.
    const std::wstring notFull[] = {
        L"",
        L"victim",
        L".\\victim\\",
        drive + L"victim",              // relative to the drive's current folder
        victim.substr(2),               // rooted, without a drive
        L"victim\\..\\..\\" + ExtractFileName(temp.Path()) + L"\\victim",
    };
    for (const std::wstring& path : notFull) {
        SCOPED_TRACE(testing::PrintToString(path));
        // Both the check and the deletion are asked, so a path the check refuses cannot still be
        // deleted.
        EXPECT_FALSE(IsDeletableFolderPath(path));
        EXPECT_FALSE(DeleteFolderTree(path));
        // The file is checked after each entry, and SCOPED_TRACE names the entry that removed it.
        EXPECT_TRUE(FileExists(victim + L"\\file.txt"));
    }
    SetCurrentDirectoryW(previous);

    // These are drive roots in several spellings, paths that come back to a root through "." or
    // "..", server shares with or without a folder that ".." cancels, bare server names and the
    // "\\?\" prefix form. Each of them must be refused.
    const std::wstring roots[] = {
        L"C:\\", L"c:", L"C:/", L"Z:\\", L"C:\\.", L"C:\\Windows\\..", L"C:\\Windows\\..\\..\\",
        L"\\\\server\\share\\", L"\\\\server\\share", L"//server/share/", L"\\\\server\\share\\dir\\..",
        L"\\\\server", L"\\\\server\\", L"\\\\", L"\\\\?\\C:\\",
    };
    for (const std::wstring& root : roots) EXPECT_FALSE(IsDeletableFolderPath(root)) << testing::PrintToString(root);

    // Trailing separators of either kind and a ".." that stays below the root are accepted.
    // "C:\dir" and the share folder need not exist, so acceptance is judged from the path's form.
    const std::wstring accepted[] = {
        victim, victim + L"\\", victim + L"/", temp / L"x\\..\\victim", L"C:\\dir", L"\\\\server\\share\\dir",
    };
    for (const std::wstring& path : accepted) EXPECT_TRUE(IsDeletableFolderPath(path)) << testing::PrintToString(path);
}

// ---- Files

TEST(FileTest, SaveLinesToFileCreatesFoldersAndReplacesTheFile) {
    TTempFolder temp;
    const std::wstring path = temp / L"a\\b\\script.bat";
    // The missing folders a and b are created. Lines are joined by CRLF, the last line also ends
    // in CRLF, and an empty line gives a blank line.
    SaveLinesToFile(path, {L"@echo off", L"", L"exit"});
    EXPECT_EQ(ReadBytes(path), "@echo off\r\n\r\nexit\r\n");
    // The file is replaced, not appended to, and a final CRLF is added when the text lacks one.
    SaveTextToFile(path, L"one\r\ntwo");
    EXPECT_EQ(ReadBytes(path), "one\r\ntwo\r\n");
    // No lines give an empty file, not a lone CRLF.
    SaveLinesToFile(path, {});
    EXPECT_EQ(ReadBytes(path), "");

    WriteBytes(temp / L"file", "x");
    // A plain file stands where a folder is needed, so creating the parent fails and is reported
    // as EOSError.
    EXPECT_THROW(SaveTextToFile(temp / L"file\\inside.txt", L"text"), EOSError);
}

TEST(FileTest, ReadTextFileTakesUnicodeByItsByteOrderMarkAndAnythingElseAsAnsi) {
    TTempFolder temp;
    const std::wstring text = L"comment on table EVENTS is 'Події'";
    // The ANSI page may lack the Cyrillic letters, so the ANSI case expects this encoding decoded
    // back through the same page, not the original text.
    const std::string ansi = EncodeText(text, CP_ACP);
    const struct {
        const char* Name;
        std::string Bytes;
        std::wstring Text;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + EncodeText(text, CP_UTF8), text},
        {"UTF-16 with its mark",
         "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)), text},
        {"ANSI", ansi, DecodeText(ansi, CP_ACP)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(temp / L"script.sql", c.Bytes);
        EXPECT_EQ(ReadTextFile(temp / L"script.sql"), c.Text);
    }
    // A missing file gives nullopt rather than an empty string or an exception.
    EXPECT_EQ(ReadTextFile(temp / L"missing.sql"), std::nullopt);
}

TEST(FileTest, ParentFolderGoesOneLevelUpAndStopsAboveTheRoot) {
    // The trailing separator is kept, and each call drops one level. At the root nothing is left,
    // and empty input stays empty.
    EXPECT_EQ(ParentFolder(L"C:\\oracle\\product\\"), L"C:\\oracle\\");
    EXPECT_EQ(ParentFolder(L"C:\\oracle\\"), L"C:\\");
    EXPECT_EQ(ParentFolder(L"C:\\"), L"");
    EXPECT_EQ(ParentFolder(L""), L"");
}

TEST(FileTest, NewGuidStringIsBracedUpperCaseAndNew) {
    const std::wstring guid = NewGuidString();
    // A GUID must be in braces with groups of 8, 4, 4, 4 and 12 upper-case hex digits.
    EXPECT_TRUE(std::regex_match(guid, std::wregex(L"\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}")))
        << testing::PrintToString(guid);
    EXPECT_NE(NewGuidString(), guid);
}

TEST(FileTest, IsFolderEmptyLooksAtNamesNotStartingWithADot) {
    struct TCase {
        const wchar_t* Name;
        std::vector<std::wstring> Folders, Files, HiddenFiles;
        bool Empty;
    };
    const TCase cases[] = {
        {L"empty", {}, {}, {}, true},
        {L"only a dot-named folder", {L".svn"}, {}, {}, true},
        {L"a file", {}, {L"readme.txt"}, {}, false},
        {L"a dot-named folder and a folder", {L".svn", L"bin"}, {}, {}, false},
        {L"only a hidden file", {}, {}, {L"desktop.ini"}, true},
    };
    for (const TCase& c : cases) {
        // Each case gets a fresh folder inside the loop, so entries from earlier cases do not
        // count.
        TTempFolder temp;
        for (const std::wstring& folder : c.Folders) CreateDirectoryW((temp / folder).c_str(), nullptr);
        for (const std::wstring& file : c.Files) WriteBytes(temp / file, "x");
        for (const std::wstring& file : c.HiddenFiles) {
            WriteBytes(temp / file, "x");
            // A hidden file alone leaves the folder counted as empty, even though "desktop.ini"
            // does not start with a dot.
            SetFileAttributesW((temp / file).c_str(), FILE_ATTRIBUTE_HIDDEN);
        }
        EXPECT_EQ(IsFolderEmpty(temp.Path()), c.Empty) << c.Name;
        EXPECT_EQ(IsFolderEmpty(temp.Path() + L"\\"), c.Empty) << c.Name << ", with a separator";
    }
    TTempFolder temp;
    // A missing folder counts as empty.
    EXPECT_TRUE(IsFolderEmpty(temp / L"missing\\"));
}

// ---- Disks and the temporary folder

class TFixedFreeSpace : public ISystemFacts {
public:
    int TotalPhysicalMemoryMB() override { return 1024; }
    bool IsUserAdmin() override { return true; }
    bool IsWOW64() override { return false; }
    bool IsDHCPEnabled() override { return false; }
    std::uint64_t FreeDiskSpace(const std::wstring& path) override {
        Asked.push_back(path);
        return Bytes;
    }

    std::uint64_t Bytes = 0;
    std::vector<std::wstring> Asked;
};

TEST(GetFreeDiskSpace, ShiftsTheFreeBytesOfThePathsVolume) {
    TFixedFreeSpace facts;
    // Shifting by 20 drops the low five hex digits: 0x2'4680'1357 >> 20 is 0x2468, which is 9320
    // MB, as checked below.
    facts.Bytes = 0x2'4680'1357ull;  // about 9.1 GB
    // The fake is installed for the calls below.
    SetSystemFacts(&facts);
    EXPECT_EQ(GetFreeDiskSpace(L"D:\\Oracle", 0), 0x2'4680'1357ull);
    EXPECT_EQ(GetFreeDiskSpace(L"D:\\Oracle", 10), 0x2'4680'1357ull >> 10);
    EXPECT_EQ(GetFreeDiskSpace(L"D:\\Oracle", 20), 9320ull);
    // An empty path gives 0 without asking the facts, as the recorded paths show.
    EXPECT_EQ(GetFreeDiskSpace(L"", 20), 0ull);
    // The fake's use ends here, before the local facts object goes out of scope.
    SetSystemFacts(nullptr);
    EXPECT_THAT(facts.Asked, ElementsAre(L"D:\\Oracle", L"D:\\Oracle", L"D:\\Oracle"));  // not for the empty path
}

TEST(GetFreeDiskSpace, RealVolumes) {
    TTempFolder temp;
    ULARGE_INTEGER available;
    // The same figure, read straight from Windows, is the reference. The first out-parameter is
    // the free bytes available to the caller.
    ASSERT_TRUE(GetDiskFreeSpaceExW(temp.Path().c_str(), &available, nullptr, nullptr));
    EXPECT_GT(GetFreeDiskSpace(temp.Path(), 0), 0ull);
    EXPECT_NEAR(static_cast<double>(GetFreeDiskSpace(temp.Path(), 20)), static_cast<double>(available.QuadPart >> 20),
                64.0);  // other programs write meanwhile
    // A path whose folders are missing gives 0.
    EXPECT_EQ(GetFreeDiskSpace(temp / L"missing\\folder", 20), 0ull);
}

TEST(GetTempFolder, AddsOrRemovesTheTrailingSeparator) {
    wchar_t saved[MAX_PATH] = L"";
    // The process's TEMP is saved here and put back at the end, so later tests see it unchanged.
    GetEnvironmentVariableW(L"TEMP", saved, MAX_PATH);
    const struct {
        const wchar_t* Temp;
        bool WithSeparator;
        const wchar_t* Expected;
    } cases[] = {
        {L"C:\\Temp\\Norvik", true, L"C:\\Temp\\Norvik\\"},
        {L"C:\\Temp\\Norvik", false, L"C:\\Temp\\Norvik"},
        {L"C:\\Temp\\Norvik\\", true, L"C:\\Temp\\Norvik\\"},
        {L"C:\\Temp\\Norvik\\", false, L"C:\\Temp\\Norvik"},
    };
    for (const auto& c : cases) {
        // Only this process's environment changes. The expected results follow the TEMP value set
        // for each case.
        SetEnvironmentVariableW(L"TEMP", c.Temp);
        EXPECT_EQ(GetTempFolder(c.WithSeparator), c.Expected) << c.Temp << " " << c.WithSeparator;
    }
    SetEnvironmentVariableW(L"TEMP", saved);
}

}  // namespace
