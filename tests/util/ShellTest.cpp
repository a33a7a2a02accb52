// Shell folders and shortcut files, read back through the shell itself.
#include "util/Shell.h"

#include "TempFolder.h"
#include "util/Exceptions.h"
#include "util/ComPtr.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include "util/FileSystem.h"
#include "util/SystemLibraries.h"

namespace {

// Asked of the shell of Vista and later, independently of the program's own way.
std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    using TSHGetKnownFolderPath = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
    // The pointer is looked up once, on the first call, and kept for the whole run. Where shell32
    // has no such export, LibraryFunction gives null, and KnownFolder then answers an empty
    // string.
    static const auto getKnownFolderPath =
        LibraryFunction<TSHGetKnownFolderPath>(GetModuleHandleW(L"shell32.dll"), "SHGetKnownFolderPath");
    wchar_t* path = nullptr;
    std::wstring result;
    if (getKnownFolderPath && SUCCEEDED(getKnownFolderPath(id, 0, nullptr, &path))) result = path;
    // The buffer is freed whether the call succeeded or not. When the function is missing the
    // pointer is still null, which CoTaskMemFree accepts.
    CoTaskMemFree(path);
    return result;
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit among them. It must be ruled
    // out first, or a missing path would count as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(ShellFolders, UserOrCommonDesktopAndProgramsFolders) {
    const struct {
        std::wstring Actual;
        // This is a reference, because the FOLDERID constants are globals that outlive the array.
        const KNOWNFOLDERID& Expected;
        const char* What;
    } cases[] = {
        {GetDesktopFolder(true), FOLDERID_Desktop, "user's desktop"},
        {GetDesktopFolder(false), FOLDERID_PublicDesktop, "common desktop"},
        {GetProgramsFolder(true), FOLDERID_Programs, "user's programs"},
        {GetProgramsFolder(false), FOLDERID_CommonPrograms, "common programs"},
    };
    // Each folder must equal the shell's own answer, must exist on disk and must not end with a
    // backslash.
    for (const auto& c : cases) {
        EXPECT_EQ(c.Actual, KnownFolder(c.Expected)) << c.What;
        EXPECT_TRUE(FolderExists(c.Actual)) << c.What;
        EXPECT_NE(c.Actual.back(), L'\\') << c.What;
    }
    // The user's and the common desktop must differ, so swapping the true and false answers inside
    // GetDesktopFolder would not pass unseen.
    EXPECT_NE(GetDesktopFolder(true), GetDesktopFolder(false));
}

TEST(CreateShortcut, WritesALinkThatTheShellReadsBack) {
    TTempFolder temp;
    // The target sits in a subfolder of its own, so its folder, expected as the working directory,
    // differs from the folder holding the link.
    CreateDirectoryW((temp / L"Karvel").c_str(), nullptr);
    const std::wstring target = temp / L"Karvel\\arm1.exe";
    WriteBytes(target, "MZ");
    // The link name holds Cyrillic letters and a space, so the save and the load must both keep
    // wide characters intact.
    const std::wstring linkPath = temp / L"АРМ 1.lnk";

    CreateShortcut(linkPath, target);

    TComPtr<IShellLinkW> link;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                              reinterpret_cast<void**>(link.Put())));
    // IPersistFile::Load fills a fresh shell link object from the saved file. Every later check
    // therefore reads what the shell parsed, not what CreateShortcut held in memory.
    ASSERT_HRESULT_SUCCEEDED(link.As<IPersistFile>(IID_IPersistFile)->Load(linkPath.c_str(), STGM_READ));
    wchar_t text[MAX_PATH] = L"";
    int iconIndex = -1;
    ASSERT_HRESULT_SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, 0));
    EXPECT_EQ(std::wstring(text), target);
    ASSERT_HRESULT_SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH));
    // The working directory is the target's folder, given with a trailing separator.
    EXPECT_EQ(std::wstring(text), temp / L"Karvel\\");
    ASSERT_HRESULT_SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &iconIndex));
    EXPECT_EQ(std::wstring(text), target);
    // The icon comes from the target itself, at index 0, its first icon. The index starts at -1,
    // so an untouched value would fail.
    EXPECT_EQ(iconIndex, 0);
    ASSERT_HRESULT_SUCCEEDED(link->GetArguments(text, MAX_PATH));
    // The link must carry no command-line arguments.
    EXPECT_EQ(std::wstring(text), L"");
}

TEST(CreateShortcut, ALinkThatCannotBeSavedRaises) {
    TTempFolder temp;
    // The link's folder does not exist, so the save fails. The failure must surface as EOSError
    // and leave no file behind.
    EXPECT_THROW(CreateShortcut(temp / L"missing folder\\АРМ 1.lnk", temp / L"arm1.exe"), EOSError);
    EXPECT_FALSE(FileExists(temp / L"missing folder\\АРМ 1.lnk"));
}

}  // namespace
