// Drive parts of paths, the characters a name may hold, volumes' file systems and the shell's
// folder browser, driven in its real window.
#include <gtest/gtest.h>

#include <windows.h>

#include "TempFolder.h"
#include "WindowInspector.h"
#include "util/FileSystem.h"
#include "util/Shell.h"
#include "util/SystemFacts.h"

namespace {

TEST(ExtractFileDrive, DriveLetterOrServerAndShare) {
    const struct {
        std::wstring Path, Drive;
    } cases[] = {
        {L"C:\\Progs\\App\\", L"C:"}, {L"d:", L"d:"},       {L"D:Soft", L"D:"},
        {L"\\\\server\\share\\app\\", L"\\\\server\\share"}, {L"\\\\server\\share", L"\\\\server\\share"},
        {L"\\\\server", L"\\\\server"},                       {L"Progs\\App", L""},
        {L"\\Progs", L""},                                    {L"", L""},
    };
    // "D:Soft" keeps only "D:". A share path gives "\\server\share", a bare "\\server" comes back
    // whole, and relative or driveless rooted paths give an empty drive.
    for (const auto& c : cases) EXPECT_EQ(ExtractFileDrive(c.Path), c.Drive) << testing::PrintToString(c.Path);
}

TEST(HasValidNameCharacters, NoControlCharactersAndNoneOfTheReservedOnes) {
    // Cyrillic letters, spaces, brackets, a leading dot and the empty name are all accepted.
    for (const std::wstring name : {L"App", L"Program Files (x86)", L"Програми", L".keep", L""})
        EXPECT_TRUE(HasValidNameCharacters(name)) << testing::PrintToString(name);
    // These are the nine reserved characters plus two control characters, a tab and 0x1F.
    for (const std::wstring name : {L"a<b", L"a>b", L"a:b", L"a\"b", L"a/b", L"a\\b", L"a|b", L"a?b", L"a*b", L"a\tb",
                                    L"a\x1f"})
        EXPECT_FALSE(HasValidNameCharacters(name)) << testing::PrintToString(name);
}

TEST(GetFileSystemName, TheVolumesFileSystemOrNothing) {
    TTempFolder temp;
    // The first three characters, such as "C:\", are the volume root that GetVolumeInformationW
    // takes.
    const std::wstring root = temp.Path().substr(0, 3);
    wchar_t expected[MAX_PATH + 1] = L"";
    // The file system name buffer is given MAX_PATH + 1 characters.
    ASSERT_TRUE(GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, expected, MAX_PATH + 1));
    EXPECT_EQ(GetFileSystemName(root), expected);
    EXPECT_FALSE(GetFileSystemName(root).empty());
    EXPECT_EQ(GetFileSystemName(L"Q:\\"), L"") << "no such drive";
    EXPECT_EQ(SystemFacts().FileSystemName(root), expected) << "the facts ask the system by default";
}

// The title above the browser's tree: its first static text.
std::wstring BrowserTitle(HWND browser) {
    // The first Static control with text is taken, skipping static controls that are empty.
    for (const TWindowInfo& control : ChildControls(browser, L"Static"))
        if (!control.Text.empty()) return control.Text;
    return {};
}

TEST(BrowseForFolder, ShowsTheTitleAndGivesTheChosenFolder) {
    TTempFolder temp;
    const std::wstring chosen = temp / L"Вибраний";
    CreateDirectoryW(chosen.c_str(), nullptr);
    std::wstring result, title;
    // The first callable shows the modal browser, and the second gets the browser's window and
    // drives it until the browser closes.
    RunWithDriver([&] { result = BrowseForFolder(nullptr, L"Виберіть каталог"); },
                  [&](HWND browser) {
                      title = BrowserTitle(browser);
                      ChooseInFolderBrowser(browser, chosen);
                  });
    EXPECT_EQ(title, L"Виберіть каталог");
    // The comparison ignores case, since Windows paths do and the browser may return another case.
    EXPECT_EQ(_wcsicmp(result.c_str(), chosen.c_str()), 0) << testing::PrintToString(result);
}

TEST(BrowseForFolder, StartsAtTheGivenFolderAndGivesNothingWhenCancelled) {
    TTempFolder temp;
    std::wstring result = L"unchanged";
    // Only the last component is taken, because the selection in the browser's tree is compared by
    // folder name, not full path.
    const std::wstring name = temp.Path().substr(temp.Path().find_last_of(L'\\') + 1);
    RunWithDriver([&] { result = BrowseForFolder(nullptr, L"Виберіть каталог", temp.Path()); },
                  [&](HWND browser) {
                      // WaitFor polls until the tree has selected the start folder, and only then
                      // is OK pressed.
                      EXPECT_TRUE(WaitFor([&] { return FolderBrowserSelection(browser) == name; }));
                      ClickButton(GetDlgItem(browser, IDOK));
                  });
    EXPECT_EQ(_wcsicmp(result.c_str(), temp.Path().c_str()), 0) << testing::PrintToString(result);

    RunWithDriver([&] { result = BrowseForFolder(nullptr, L"Виберіть каталог", temp.Path()); },
                  [](HWND browser) { ClickButton(GetDlgItem(browser, IDCANCEL)); });
    // Cancel gives an empty string, overwriting the path the first run left in result.
    EXPECT_EQ(result, L"");
}

}  // namespace
