// Archive installs against real archives on a medium the test makes: what the install puts on the
// disk and records, the shortcuts read back through the shell, the firewall exception, the
// settings keys, the Instant Client's environment; repair over an install; an uninstall that
// removes exactly what was recorded; and the failures that must leave nothing behind.
#include "engines/ArchiveInstall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <map>
#include <optional>

#include "EngineFixture.h"
#include "OracleStandIn.h"
#include "RecordingFirewall.h"
#include "RegisteredService.h"
#include "TempFolder.h"
#include "engines/InstallClasses.h"
#include "oracle/OracleClient.h"
#include "registry/InstallRecords.h"
#include "util/ComPtr.h"
#include "util/Environment.h"
#include "util/FileSystem.h"
#include "util/Text.h"

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;
using testing::UnorderedElementsAreArray;

namespace {

// Registry path of this product's install record under HKEY_LOCAL_MACHINE; the tests read and
// write its PATH, CONFIGVERSION, INSTALLEDFILES and INSTALLEDFOLDERS values directly to check or
// stage what an install leaves.
const std::wstring Record = L"Software\\Karvel\\InstalledComponents\\Accounting";

// The four properties of a shell link that the tests compare; the defaulted operator== compares
// all of them, so a wrong working folder or icon index fails as surely as a wrong target.
struct TShortcut {
    std::wstring Target, WorkingDirectory, Icon;
    int IconIndex = -1;
    bool operator==(const TShortcut&) const = default;
};

// Found by gtest through argument-dependent lookup, so a failed comparison of two shortcuts prints
// their fields instead of raw bytes.
void PrintTo(const TShortcut& s, std::ostream* out) {
    *out << testing::PrintToString(s.Target) << " in " << testing::PrintToString(s.WorkingDirectory) << " icon "
         << testing::PrintToString(s.Icon) << "," << s.IconIndex;
}

// The shortcut as the shell reads it.
TShortcut ReadShortcut(const std::wstring& path) {
    // The link is opened through the shell's own link object, so the test sees what the shell sees
    // and not what the installer meant to write.
    TComPtr<IShellLinkW> link;
    // Stays default, with IconIndex -1, when the link cannot be created or loaded; ShortcutTo
    // always gives index 0, so a missing or unreadable link fails the comparison instead of
    // stopping the test.
    TShortcut shortcut;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Put()))) ||
        FAILED(link.As<IPersistFile>(IID_IPersistFile)->Load(path.c_str(), STGM_READ)))
        return shortcut;
    // One buffer serves all three reads: each call overwrites it before its text is copied into
    // the result.
    wchar_t text[MAX_PATH] = L"";
    link->GetPath(text, MAX_PATH, nullptr, 0);
    shortcut.Target = text;
    link->GetWorkingDirectory(text, MAX_PATH);
    shortcut.WorkingDirectory = text;
    link->GetIconLocation(text, MAX_PATH, &shortcut.IconIndex);
    shortcut.Icon = text;
    return shortcut;
}

TShortcut ShortcutTo(const std::wstring& target) { return {target, ExtractFileDir(target) + L"\\", target, 0}; }

// Splits a record value with the same parser the product's lists round-trip through (see the
// InstalledPathList test), so quoted items come back unquoted.
std::vector<std::wstring> RecordedList(const std::wstring& name) {
    return SplitDelimitedText(RegReadString(HKEY_LOCAL_MACHINE, Record, name));
}

// Every file and folder below the folder, relative to it, folders with a trailing separator.
std::vector<std::wstring> TreeOf(const std::wstring& folder, const std::wstring& prefix = {}) {
    // Result relative to the starting folder; a missing folder gives an empty list, so checks for
    // emptiness also pass for a folder that is gone, and tests that need it standing check
    // DirectoryExists as well.
    std::vector<std::wstring> tree;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return tree;
    do {
        const std::wstring name = entry.cFileName;
        // The find API lists the folder itself and its parent; following them would recurse
        // forever.
        if (name == L"." || name == L"..") continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree.push_back(prefix + name + L"\\");
            // Inner entries keep the prefix of their folder, e.g. a folder "a" holding "b.txt"
            // gives "a\" and "a\b.txt".
            for (const std::wstring& inner : TreeOf(folder + L"\\" + name, prefix + name + L"\\")) tree.push_back(inner);
        } else {
            tree.push_back(prefix + name);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    // Sorted after the recursion so the whole list, nested entries included, compares equal
    // regardless of the order the file system returns; a folder sorts just before its contents
    // because its name is their prefix.
    std::sort(tree.begin(), tree.end());
    return tree;
}

// Only name and content set; every other entry field keeps its default, so the entry is written
// plainly.
TZipBuilderEntry File(const std::string& name, const std::string& content) { return {.Name = name, .Content = content}; }

// The application's archive: a program, a help file in a folder of its own (stored as a folder
// entry too), a library two folders deep and a name with a blank.
TZipBuilder ApplicationArchive() {
    TZipBuilder archive;
    // Five entries in all, the folder entry among them, which is why the extraction log counts 5
    // files while the record lists 4.
    archive.Add(File("buh.exe", "MZ program"))
        .Add(File("help/", ""))
        .Add(File("help/buh.chm", "help"))
        .Add(File("lib/x/core.dll", "MZ library"))
        .Add(File("read me.txt", "notes"));
    return archive;
}

// The firewall service running and the firewall's objects recording, for the life of the object.
struct TStandInFirewall {
    // Runs after both members are built; they are destroyed in reverse order, the recording
    // objects before the service.
    TStandInFirewall() { Service.Start(); }
    TRegisteredService Service{L"SharedAccess"};
    TRecordingFirewall Objects;
};

// Each test stages the medium, the configuration and the record itself, then drives fresh
// operations, so every install, repair and uninstall reads the state the previous one left.
class ArchiveInstallTest : public TEngineFixture {
protected:
    // The application otFirstARM (or a video component): caption "Бухгалтерія", record
    // "Accounting", archive and program "buh", settings key "Buh", installed by default into
    // <temp>\Prog\Karvel\Buh (Prog exists, empty); changes replace these attributes.
    void LoadApplication(const std::map<std::wstring, std::wstring>& changes = {}, TOperationType kind = otFirstARM) {
        // Made before any install so it counts as already there: the record must never list it and
        // the uninstall must leave it.
        ForceDirectories(Prog());
        std::map<std::wstring, std::wstring> attributes = {
            {L"OperationTypeCaption", L"Бухгалтерія"}, {L"RegistryKey", L"Accounting"}, {L"NeedFreeSpace", L"10"},
            {L"ProgrammName", L"buh"}, {L"ShortcutName", L"Бухгалтерія"}, {L"HelpFileName", L"help\\buh.chm"},
            {L"ProgrammRegistryKeyName", L"Buh"}, {L"IsNeedFirewallRegistration", L"False"},
            {L"DefaultInstallPath", Default()}};
        // A change replaces a default of the same name or adds a new attribute such as
        // AdditionalUninstallFiles.
        for (const auto& [name, value] : changes) attributes[name] = value;
        // The component element's name is also the class the tree refers to, with a T in front, so
        // the two must change together.
        const std::wstring element = kind == otFirstARM ? L"Arm1Props" : L"Video2";
        TConfigText config;
        config.Tree = L"<Node Components=\"T" + element + L"\"/>";
        config.Components = L"<" + element;
        for (const auto& [name, value] : attributes) config.Components += Attribute(name, value);
        config.Components += L"/>";
        Load(config);
    }
    std::unique_ptr<TCustomInstall> NewOperation(TOperationType kind = otFirstARM) {
        return CreateInstallByType(kind);
    }

    // Prog keeps the trailing separator of its literal so names append directly; Default has none,
    // and Installed adds one, so Installed() is the install folder with a trailing separator, the
    // spelling GetInstallPath and the record's PATH use.
    std::wstring Prog() const { return FTemp / L"Prog\\"; }
    std::wstring Default() const { return FTemp / L"Prog\\Karvel\\Buh"; }
    std::wstring Installed(const std::wstring& relative = {}) const { return Default() + L"\\" + relative; }
    const TNodeList& Entry() const { return LastOperationEntry(); }

    // The archive's four files in archive order, without the folder entry; the record keeps this
    // order, so tests compare with EXPECT_EQ, not as a set.
    std::vector<std::wstring> InstalledArchiveFiles() const {
        return {Installed(L"buh.exe"), Installed(L"help\\buh.chm"), Installed(L"lib\\x\\core.dll"),
                Installed(L"read me.txt")};
    }
};

TEST(InstalledPathList, DelimitedTextQuotesWhatNeedsItAndReadsBack) {
    TInstalledPathList list;
    // Items with a blank, a quote, the separator or a tab are the ones that the text must quote.
    for (const std::wstring item : {L"C:\\A\\plain.txt", L"C:\\With Blank\\x", L"C:\\q\"uote", L"C:\\bar|x", L"C:\\tab\tx"})
        EXPECT_TRUE(list.Add(item));
    // Duplicates are judged without regard to letter case and are refused, so a path is recorded
    // once however it is spelled.
    EXPECT_FALSE(list.Add(L"c:\\a\\PLAIN.txt")) << "letter case ignored";
    EXPECT_TRUE(list.Contains(L"C:\\WITH BLANK\\X"));
    const std::wstring text = list.DelimitedText();
    // Plain items stay bare; quoted items have their inner quote doubled, as in "C:\q""uote", and
    // the separator inside quotes is kept as part of the item.
    EXPECT_EQ(text, L"C:\\A\\plain.txt|\"C:\\With Blank\\x\"|\"C:\\q\"\"uote\"|\"C:\\bar|x\"|\"C:\\tab\tx\"");
    EXPECT_EQ(SplitDelimitedText(text), list.Items());
    EXPECT_EQ(TInstalledPathList().DelimitedText(), L"");
    EXPECT_TRUE(SplitDelimitedText(L"").empty());
    // Leading and doubled separators give empty items and the unclosed quote still yields b, so a
    // damaged record loses no item; the uninstall decides later which items to ignore.
    EXPECT_THAT(SplitDelimitedText(L"|a||\"b"), ElementsAre(L"", L"a", L"", L"b")) << "damaged text: items kept";
}

TEST(PathElements, OnlyTheWholeElementGoes) {
    const struct {
        std::wstring List, Element, Appended, Removed;
    } cases[] = {
        {L"A;B", L"C:\\ic\\", L"A;B;C:\\ic\\", L"A;B"},
        {L"C:\\ic\\old\\bin;A", L"C:\\ic\\", L"C:\\ic\\old\\bin;A;C:\\ic\\", L"C:\\ic\\old\\bin;A"},
        {L"C:\\IC\\;A", L"C:\\ic\\", L"C:\\IC\\;A;C:\\ic\\", L"A"},
        {L"", L"C:\\ic\\", L"C:\\ic\\", L""},
        {L"A;;B", L"C:\\ic\\", L"A;;B;C:\\ic\\", L"A;;B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppendPathElement(c.List, c.Element), c.Appended);
        EXPECT_EQ(RemovePathElement(c.List, c.Element), c.Removed) << testing::PrintToString(c.List);
        EXPECT_EQ(RemovePathElement(c.Appended, c.Element), c.List) << "the last one goes: " << testing::PrintToString(c.List);
        EXPECT_TRUE(HasPathElement(c.Appended, c.Element));
    }
    EXPECT_FALSE(HasPathElement(L"C:\\ic\\old\\bin", L"C:\\ic\\"));
}

TEST_F(ArchiveInstallTest, InstallUnpacksRegistersAndRecordsWhatItPutThere) {
    LoadApplication();
    PutArchive(L"arm", L"buh", ApplicationArchive());
    // Both shortcut places asked for; AllUsers stays false, so the links must go to the user's
    // folders and the common desktop must stay empty.
    UI.Desktop = UI.StartMenu = true;
    const auto install = NewOperation();
    // Before any install the path comes from DefaultInstallPath, with a trailing separator.
    EXPECT_EQ(install->GetInstallPath(), Installed());

    ASSERT_TRUE(install->Install());

    // Karvel is made by the install under the Prog that already existed, and every folder of the
    // archive appears, help from its folder entry and lib\x from the file's path alone.
    EXPECT_EQ(TreeOf(Prog()), (std::vector<std::wstring>{L"Karvel\\", L"Karvel\\Buh\\", L"Karvel\\Buh\\buh.exe",
                                                         L"Karvel\\Buh\\help\\", L"Karvel\\Buh\\help\\buh.chm",
                                                         L"Karvel\\Buh\\lib\\", L"Karvel\\Buh\\lib\\x\\",
                                                         L"Karvel\\Buh\\lib\\x\\core.dll", L"Karvel\\Buh\\read me.txt"}));
    EXPECT_EQ(ReadBytes(Installed(L"lib\\x\\core.dll")), "MZ library");
    // Shortcuts on the user's desktop and in the start menu's own folder, to the program and its help.
    const std::wstring exe = Installed(L"buh.exe"), help = Installed(L"help\\buh.chm");
    // Two links each place: the program under the caption, and the help under the caption with a
    // prefix.
    EXPECT_EQ(TreeOf(UserDesktop()), (std::vector<std::wstring>{L"Бухгалтерія.lnk", L"Довiдка Бухгалтерія.lnk"}));
    EXPECT_EQ(ReadShortcut(UserDesktop() + L"Бухгалтерія.lnk"), ShortcutTo(exe));
    EXPECT_EQ(ReadShortcut(UserDesktop() + L"Довiдка Бухгалтерія.lnk"), ShortcutTo(help));
    EXPECT_EQ(ReadShortcut(UserPrograms() + L"Karvel\\Бухгалтерія.lnk"), ShortcutTo(exe));
    EXPECT_EQ(ReadShortcut(UserPrograms() + L"Karvel\\Довiдка Бухгалтерія.lnk"), ShortcutTo(help));
    EXPECT_TRUE(TreeOf(CommonDesktop()).empty());

    // The record: the folder, the configuration's version, every file, and the folders it made.
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, Record, L"PATH"), Installed());
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, Record, L"CONFIGVERSION"), L"1.0");
    // Record order: the archive's files, then for each link name the desktop copy before the
    // start-menu copy.
    std::vector<std::wstring> files = InstalledArchiveFiles();
    for (const std::wstring name : {L"Бухгалтерія.lnk", L"Довiдка Бухгалтерія.lnk"}) {
        files.push_back(UserDesktop() + name);
        files.push_back(UserPrograms() + L"Karvel\\" + name);
    }
    EXPECT_EQ(RecordedList(L"INSTALLEDFILES"), files);
    // The file with a blank is quoted, and as a middle item it has a separator on each side.
    EXPECT_THAT(RegReadString(HKEY_LOCAL_MACHINE, Record, L"INSTALLEDFILES"),
                HasSubstr(L"|\"" + Installed(L"read me.txt") + L"\"|"));
    // Every folder the install made, the family's start-menu folder included; the desktop and Prog
    // existed before and are left out.
    EXPECT_THAT(RecordedList(L"INSTALLEDFOLDERS"),
                UnorderedElementsAreArray({Prog() + L"Karvel\\", Installed(), Installed(L"help\\"), Installed(L"lib\\"),
                                           Installed(L"lib\\x\\"), UserPrograms() + L"Karvel\\"}));

    // The log describes the archive; the progress page saw the steps.
    const TNodeList& unzip = Child(Entry(), L"ExtractInstallArchive");
    EXPECT_EQ(Child(unzip, L"DestDir").GetValue(), Installed());
    // The medium's folder ends with a separator, and the path adds one: the file system takes both.
    EXPECT_EQ(Child(unzip, L"ZipName").GetValue(), GetSetupDir() + L"\\files\\arm\\buh.zip");
    // Counts archive entries, the help folder entry among them, not files written.
    EXPECT_EQ(Child(unzip, L"Files").Count(), 5u);
    // A successful install logs no rollback.
    EXPECT_FALSE(HasChild(Entry(), L"Rollback"));
    EXPECT_THAT(UI.Texts(), IsSupersetOf(std::vector<std::wstring>{L"Екстрагування файлів програми", L"Створення ярликів",
                                          L"Реєстрація компонентів", L"Встановлення Бухгалтерія закінчено успішно"}));
}

TEST_F(ArchiveInstallTest, UninstallRemovesExactlyWhatWasRecordedAndKeepsWhatWasThereBefore) {
    LoadApplication();
    PutArchive(L"arm", L"buh", ApplicationArchive());
    UI.Desktop = UI.StartMenu = true;
    // Shortcuts for all users go to the common desktop and common programs, and the user's own
    // folders must stay untouched.
    UI.AllUsers = true;
    ASSERT_TRUE(NewOperation()->Install());
    EXPECT_EQ(TreeOf(CommonDesktop()), (std::vector<std::wstring>{L"Бухгалтерія.lnk", L"Довiдка Бухгалтерія.lnk"}));
    EXPECT_EQ(TreeOf(CommonPrograms()), (std::vector<std::wstring>{L"Karvel\\", L"Karvel\\Бухгалтерія.lnk",
                                                                    L"Karvel\\Довiдка Бухгалтерія.lnk"}));
    EXPECT_EQ(ReadShortcut(CommonPrograms() + L"Karvel\\Бухгалтерія.lnk"), ShortcutTo(Installed(L"buh.exe")));
    EXPECT_TRUE(TreeOf(UserDesktop()).empty());
    // A file next to Prog, in the temporary folder itself; the uninstall must not touch anything
    // outside what it recorded.
    WriteBytes(Prog() + L"..\\beside.txt", "not ours");

    // A later run: the operation knows the product from its record.
    const auto uninstall = NewOperation();
    ASSERT_TRUE(uninstall->Uninstall());

    // The empty folder the user made, the shell's folders and everything beside stay.
    EXPECT_TRUE(DirectoryExists(Prog()));
    EXPECT_TRUE(TreeOf(Prog()).empty());
    EXPECT_TRUE(FileExists(FTemp / L"beside.txt"));
    for (const std::wstring& folder : {UserDesktop(), CommonDesktop(), UserPrograms(), CommonPrograms()}) {
        EXPECT_TRUE(DirectoryExists(folder)) << testing::PrintToString(folder);
        EXPECT_TRUE(TreeOf(folder).empty()) << testing::PrintToString(folder);
    }
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Record));
    // The empty parent key of the records goes with the last record, but the family key above it
    // stays.
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Karvel\\InstalledComponents"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Karvel"));
    // Log entries have the form path and result, so no RemoveDir entry may name Prog itself
    // followed by a blank.
    EXPECT_THAT(FileOperations(Entry(), L"RemoveDir"), Not(Contains(HasSubstr(L"Prog\\ "))));
    EXPECT_THAT(UI.Texts(), IsSupersetOf(std::vector<std::wstring>{L"Видалення файлів", L"Видалення додаткових файлів",
                                          L"Видалення директорій програми", L"Скасувати реєстрацію програми"}));
}

TEST_F(ArchiveInstallTest, TheStartMenuFolderOfTheFamilyGoesWithItsLastShortcut) {
    LoadApplication();
    PutArchive(L"arm", L"buh", ApplicationArchive());
    UI.StartMenu = true;
    // The family folder existed before this install, so the record does not list it; the uninstall
    // still removes it once its last shortcut is gone, and the shell's Programs folder stays.
    ForceDirectories(UserPrograms() + L"Karvel");  // another product of the family made it
    ASSERT_TRUE(NewOperation()->Install());
    ASSERT_TRUE(NewOperation()->Uninstall());
    EXPECT_FALSE(DirectoryExists(UserPrograms() + L"Karvel"));
    EXPECT_TRUE(DirectoryExists(UserPrograms()));
}

// A record as an older version wrote it, staged by hand: its folder list names the shell's desktop
// and Programs folders, which must survive the uninstall.
TEST_F(ArchiveInstallTest, AnOlderRecordListingTheShellFoldersLeavesThemStanding) {
    LoadApplication();
    ForceDirectories(Installed());
    WriteBytes(Installed(L"buh.exe"), "MZ");
    WriteBytes(UserDesktop() + L"Бухгалтерія.lnk", "link");
    RegWriteString(HKEY_LOCAL_MACHINE, Record, L"PATH", Installed());
    // A configuration version unlike the one loaded, to show that the uninstall still honours the
    // record.
    RegWriteString(HKEY_LOCAL_MACHINE, Record, L"CONFIGVERSION", L"-1");
    RegWriteString(HKEY_LOCAL_MACHINE, Record, L"INSTALLEDFILES",
                   Installed(L"buh.exe") + L"|\"" + UserDesktop() + L"Бухгалтерія.lnk\"");
    RegWriteString(HKEY_LOCAL_MACHINE, Record, L"INSTALLEDFOLDERS",
                   Installed() + L"|" + UserDesktop() + L"|" + UserPrograms());
    ASSERT_TRUE(NewOperation()->Uninstall());
    EXPECT_FALSE(DirectoryExists(Installed()));
    EXPECT_TRUE(DirectoryExists(UserDesktop()));
    EXPECT_TRUE(DirectoryExists(UserPrograms()));
    // Karvel was made by ForceDirectories here, not by an install, and the record does not name
    // it, so it stays though empty.
    EXPECT_TRUE(DirectoryExists(Prog() + L"Karvel")) << "not recorded";
}

TEST_F(ArchiveInstallTest, RepairInstallsAgainIntoTheRecordedFolder) {
    LoadApplication();
    PutArchive(L"arm", L"buh", ApplicationArchive());
    const std::wstring custom = FTemp / L"Custom\\Buh\\";
    {
        const auto install = NewOperation();
        install->SetInstallPath(custom);
        ASSERT_TRUE(install->Install());
    }
    // Kept to show the repair records the same files again, without doubling any.
    const std::vector<std::wstring> recordedFiles = RecordedList(L"INSTALLEDFILES");
    WriteBytes(custom + L"buh.exe", "damaged");
    DeleteFileW((custom + L"lib\\x\\core.dll").c_str());
    WriteBytes(custom + L"user.ini", "settings");

    const auto repair = NewOperation();
    // The new operation takes its folder from the record's PATH, not from DefaultInstallPath.
    EXPECT_EQ(repair->GetInstallPath(), custom);
    ASSERT_TRUE(repair->Repair());
    EXPECT_EQ(ReadBytes(custom + L"buh.exe"), "MZ program");
    EXPECT_EQ(ReadBytes(custom + L"lib\\x\\core.dll"), "MZ library");
    EXPECT_FALSE(DirectoryExists(Installed())) << "nothing goes to the default folder";
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, Record, L"PATH"), custom);
    EXPECT_EQ(RecordedList(L"INSTALLEDFILES"), recordedFiles) << "the same files, each once";
    EXPECT_THAT(UI.Texts().back(), L"Відновлення Бухгалтерія закінчено успішно");

    // The user's file is not the product's: it stays, and with it its folder.
    ASSERT_TRUE(NewOperation()->Uninstall());
    // user.ini is not in the record, so it stays, and its folder with it because the folder is not
    // empty; Custom is not listed since it still holds Buh.
    EXPECT_EQ(TreeOf(FTemp / L"Custom"), (std::vector<std::wstring>{L"Buh\\", L"Buh\\user.ini"}));
}

TEST_F(ArchiveInstallTest, AReadOnlyFileInTheWayIsReplacedAndAFolderThatWasThereStays) {
    LoadApplication();
    PutArchive(L"arm", L"buh", ApplicationArchive());
    // The folder exists before the install, so it must not be recorded as made by it.
    ForceDirectories(Installed());
    WriteBytes(Installed(L"buh.exe"), "old");
    // A read-only file the extraction must overwrite.
    SetFileAttributesW(Installed(L"buh.exe").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(NewOperation()->Install());
    EXPECT_EQ(ReadBytes(Installed(L"buh.exe")), "MZ program");
    // The file was there before but was overwritten, so it is recorded and the uninstall deletes
    // it.
    EXPECT_THAT(RecordedList(L"INSTALLEDFILES"), Contains(Installed(L"buh.exe")));
    EXPECT_THAT(RecordedList(L"INSTALLEDFOLDERS"), Not(Contains(Installed())));

    ASSERT_TRUE(NewOperation()->Uninstall());
    // The folder was not recorded, so the uninstall empties it but does not remove it.
    EXPECT_TRUE(DirectoryExists(Installed()));
    EXPECT_TRUE(TreeOf(Installed()).empty());
}

// Each damaged medium fails the install: the reason is logged with the archive, everything the
// install made goes again (files of the archive written before the damage included), what was
// there before stays, nothing is recorded and the bar reaches 100.
TEST_F(ArchiveInstallTest, ADamagedOrMissingArchiveLeavesNothingBehind) {
    // Written without a leading separator; the log check in the install test shows the setup
    // folder ends with one.
    const std::wstring archivePath = GetSetupDir() + L"files\\arm\\buh.zip";
    const struct {
        const char* Name;
        // Added after the application's files so that, when the damage is found while extracting,
        // those files are already on disk.
        std::optional<TZipBuilderEntry> LastEntry;  // after the application's files
        bool Archive, Truncated;
        const wchar_t* Reason;
        bool WritesFirst;  // the application's files are written before the failure
    } cases[] = {
        {"missing", {}, false, false, L"buh.zip", false},
        {"truncated", {}, true, true, L"пошкоджений або неповний", false},
        {"CRC error", TZipBuilderEntry{.Name = "lib/bad.dll", .Content = "data", .Crc = 1}, true, false, L"CRC", true},
        {"unknown method", TZipBuilderEntry{.Name = "lib/bad.dll", .Content = "data", .Method = 99}, true, false,
         L"метод стиснення 99", true},
        {"broken deflate data",
         TZipBuilderEntry{.Name = "lib/bad.dll", .Content = std::string(5000, 'x'), .BreakDeflateStream = true}, true,
         false, L"lib/bad.dll", true},
        {"entry leaving the folder", File("../evil.txt", "escaped"), true, false, L"за межі папки", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Reloaded every round so each case starts from the same configuration and a Prog folder
        // that exists.
        LoadApplication();
        // A file of the user's in Prog that every failure must leave as it was.
        WriteBytes(Prog() + L"mine.txt", "the user's");
        if (c.Archive) {
            TZipBuilder archive = ApplicationArchive();
            if (c.LastEntry) archive.Add(*c.LastEntry);
            PutArchive(L"arm", L"buh", archive);
            if (c.Truncated) WriteBytes(archivePath, ReadBytes(archivePath).substr(0, ReadBytes(archivePath).size() / 2));
        }
        // Cleared so the progress checks below see only this round's calls.
        UI.Calls.clear();
        const auto install = NewOperation();

        EXPECT_FALSE(install->Install());
        EXPECT_TRUE(install->Failed());
        // Only the user's file remains: Karvel, Buh and everything extracted have been removed.
        EXPECT_EQ(TreeOf(Prog()), std::vector<std::wstring>{L"mine.txt"});
        EXPECT_EQ(ReadBytes(Prog() + L"mine.txt"), "the user's");
        EXPECT_FALSE(FileExists(Prog() + L"..\\evil.txt"));
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Record));
        const TNodeList& unzip = Child(Entry(), L"ExtractInstallArchive");
        EXPECT_THAT(Child(unzip, L"EXCEPTION").GetValue(), HasSubstr(c.Reason));
        EXPECT_TRUE(HasChild(Entry(), L"Rollback"));
        // The bar is driven to 100 with no text, and the last call is 100 with the failure
        // message.
        EXPECT_THAT(UI.Calls, Contains(TProgressCall{100, L""}));
        EXPECT_EQ(UI.Calls.back(), (TProgressCall{100, L"Встановлення Бухгалтерія закінчено невдало"}));
        // The files written before the damage were taken back, and the log says so.
        if (c.WritesFirst) {
            // Each rollback deletion is logged as path then result; True shows the file was really
            // deleted.
            EXPECT_THAT(FileOperations(Child(Entry(), L"Rollback"), L"DeleteFile"),
                        IsSupersetOf(std::vector<std::wstring>{Installed(L"buh.exe") + L" True", Installed(L"lib\\x\\core.dll") + L" True"}));
        }
        // Removed so the next round starts without this round's archive on the medium.
        DeleteFileW(archivePath.c_str());
    }
}

// A record that cannot be written (a key name longer than the registry takes) fails the install,
// which is taken back, and leaves no empty family key made on the way.
TEST_F(ArchiveInstallTest, AnInstallWhoseRecordCannotBeWrittenLeavesNoKeyBehind) {
    // 300 characters is longer than a registry key name may be, so writing the record fails.
    LoadApplication({{L"RegistryKey", std::wstring(300, L'K')}});
    PutArchive(L"arm", L"buh", ApplicationArchive());
    // Precondition: the parent key does not exist yet, so finding it afterwards would mean the
    // failed install made it.
    ASSERT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Karvel\\InstalledComponents"));

    EXPECT_FALSE(NewOperation()->Install());
    EXPECT_FALSE(DirectoryExists(Installed()));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Karvel\\InstalledComponents"));
}

// A registration that fails half-way (a shortcut cannot be written) takes back the files, the
// shortcuts already made and the firewall exception; the install fails with the reason logged.
TEST_F(ArchiveInstallTest, AFailedRegistrationTakesBackFilesShortcutsAndTheFirewallException) {
    // Keeps the firewall service running and records every call on the firewall's objects for this
    // test.
    TStandInFirewall firewall;
    LoadApplication({{L"IsNeedFirewallRegistration", L"True"}});
    PutArchive(L"arm", L"buh", ApplicationArchive());
    UI.Desktop = UI.StartMenu = UI.Firewall = true;
    // Something of the same name stands where the help shortcut of the start menu goes.
    ForceDirectories(UserPrograms() + L"Karvel\\Довiдка Бухгалтерія.lnk");

    const auto install = NewOperation();
    EXPECT_FALSE(install->Install());

    EXPECT_THAT(Child(Entry(), L"Install").GetValue(), HasSubstr(L"EOSError: Ярлик"));
    // Extraction happened before the failure, and the rollback removed all of it.
    EXPECT_EQ(TreeOf(Prog()), std::vector<std::wstring>{});
    EXPECT_TRUE(TreeOf(UserDesktop()).empty());
    // The blocking folder and its parent were there before, so the rollback leaves both.
    EXPECT_EQ(TreeOf(UserPrograms()),
              (std::vector<std::wstring>{L"Karvel\\", L"Karvel\\Довiдка Бухгалтерія.lnk\\"}));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Record));
    const std::wstring exe = Installed(L"buh.exe");
    // The journal shows the exception was added and then removed for the program's path.
    EXPECT_THAT(firewall.Objects.Journal.Calls,
                IsSupersetOf(std::vector<std::wstring>{
                    L"Application.ProcessImageFileName = \"" + exe + L"\"", L"Application.Name = \"Бухгалтерія\"",
                    L"AuthorizedApplications.Add(Application)", L"AuthorizedApplications.Remove(\"" + exe + L"\")"}));
    EXPECT_THAT(ChildNames(Child(Entry(), L"Rollback")), Contains(L"Undo"));
}

TEST_F(ArchiveInstallTest, TheFirewallExceptionIsAddedAndRemovedWithTheProgram) {
    TStandInFirewall firewall;
    LoadApplication({{L"IsNeedFirewallRegistration", L"True"}});
    PutArchive(L"arm", L"buh", ApplicationArchive());
    UI.Firewall = true;
    ASSERT_TRUE(NewOperation()->Install());
    EXPECT_THAT(UI.Texts(), Contains(L"Додання \"Бухгалтерія\" до перелiку виключень брэндмауэра"));
    EXPECT_THAT(firewall.Objects.Journal.Calls, Contains(L"AuthorizedApplications.Add(Application)"));
    // The firewall settings the install writes, checked as recorded calls.
    EXPECT_THAT(firewall.Objects.Journal.Calls, Contains(L"Application.Scope = 0"));
    EXPECT_THAT(firewall.Objects.Journal.Calls, Contains(L"Application.IpVersion = 2"));

    // Cleared so only the uninstall's calls are checked below.
    firewall.Objects.Journal.Calls.clear();
    ASSERT_TRUE(NewOperation()->Uninstall());
    EXPECT_THAT(firewall.Objects.Journal.Calls,
                Contains(L"AuthorizedApplications.Remove(\"" + Installed(L"buh.exe") + L"\")"));

    // A program the firewall does not know is no reason to keep its files.
    firewall.Objects.Applications->FailingMember = L"Remove";
    ASSERT_TRUE(NewOperation()->Install());
    EXPECT_TRUE(NewOperation()->Uninstall());
    // The failure is logged under its own entry, but the uninstall still succeeds and the folder
    // goes.
    EXPECT_TRUE(HasChild(Entry(), L"TArmInstall.RemoveFirewallException"));
    EXPECT_FALSE(DirectoryExists(Installed()));
}

TEST_F(ArchiveInstallTest, TheFirstVideoComponentsGetNeitherShortcutsNorFirewall) {
    TStandInFirewall firewall;
    // The component asks for firewall registration and the user picks every option, yet this kind
    // of operation does neither.
    LoadApplication({{L"IsNeedFirewallRegistration", L"True"}}, otVideo2);
    PutArchive(L"arm", L"buh", ApplicationArchive());
    UI.Desktop = UI.StartMenu = UI.Firewall = true;
    ASSERT_TRUE(NewOperation(otVideo2)->Install());
    EXPECT_TRUE(FileExists(Installed(L"buh.exe")));
    EXPECT_TRUE(TreeOf(UserDesktop()).empty());
    EXPECT_TRUE(TreeOf(UserPrograms()).empty());
    EXPECT_TRUE(firewall.Objects.Journal.Calls.empty());
}

TEST_F(ArchiveInstallTest, UninstallDeletesTheSettingsKeysOfEveryProfileAndTheConfiguredExtraFiles) {
    // Comma-separated names and patterns; a quoted item may contain blanks.
    LoadApplication({{L"AdditionalUninstallFiles", L"*.log, \"cache file.tmp\""}});
    PutArchive(L"arm", L"buh", ApplicationArchive());
    ASSERT_TRUE(NewOperation()->Install());
    // Files the program would make after the install; none of them is in the record.
    for (const std::wstring name : {L"run.log", L"old.log", L"cache file.tmp", L"keep.dat"})
        WriteBytes(Installed(name), "made by the program");
    const std::wstring settings = L"Software\\Karvel\\Buh";
    RegWriteString(HKEY_CURRENT_USER, settings + L"\\Connection", L"SERVER", L"db");
    RegWriteString(HKEY_LOCAL_MACHINE, settings, L"SERVER", L"db");
    // Settings of two other profiles: one holds this product's key and must lose it, the other
    // holds only another product's key and must keep it.
    RegWriteString(HKEY_USERS, L"S-1-5-21-1001\\" + settings, L"PORT", L"1521");
    RegWriteString(HKEY_USERS, L"S-1-5-21-1002\\Software\\Karvel\\Other", L"PORT", L"1521");
    RegWriteString(HKEY_CURRENT_USER, L"Software\\Karvel\\Other", L"SERVER", L"db");

    ASSERT_TRUE(NewOperation()->Uninstall());
    // The settings key goes with its subkeys, in the current user's hive, in the machine's and in
    // every profile under HKEY_USERS.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, settings));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, settings));
    EXPECT_FALSE(RegKeyExists(HKEY_USERS, L"S-1-5-21-1001\\" + settings));
    EXPECT_TRUE(RegKeyExists(HKEY_USERS, L"S-1-5-21-1002\\Software\\Karvel\\Other"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, L"Software\\Karvel\\Other"));
    // Both .log files and the quoted name are deleted; keep.dat matches no item and keeps the
    // folder standing.
    EXPECT_EQ(TreeOf(Installed()), std::vector<std::wstring>{L"keep.dat"});
}

TEST_F(ArchiveInstallTest, TheExtraFilesAreDeletedFromTheFolderTheProgramWasInstalledInto) {
    LoadApplication({{L"AdditionalUninstallFiles", L"*.ini"}});
    PutArchive(L"arm", L"buh", ApplicationArchive());
    // Installed away from the default folder, so the extra files must be looked for where the
    // record says.
    const std::wstring custom = FTemp / L"Elsewhere\\Buh\\";
    {
        const auto install = NewOperation();
        install->SetInstallPath(custom);
        ASSERT_TRUE(install->Install());
    }
    WriteBytes(custom + L"buh.ini", "made by the program");
    // A second copy in the default folder whose .ini matches the pattern but must stay.
    ForceDirectories(Default());
    WriteBytes(Installed(L"buh.ini"), "another copy's settings");

    ASSERT_TRUE(NewOperation()->Uninstall());
    EXPECT_FALSE(DirectoryExists(custom));
    EXPECT_EQ(ReadBytes(Installed(L"buh.ini")), "another copy's settings");
}

// Without a settings key name the key would be all of Software\Karvel: every product's settings
// and, on the machine, every product's record.
TEST_F(ArchiveInstallTest, AProgramWithoutASettingsKeyNameLeavesTheFamilysKeysAlone) {
    // With ProgrammName empty, FileName names the archive, which is still buh, and there is no
    // settings key name.
    LoadApplication({{L"ProgrammName", L""}, {L"ProgrammRegistryKeyName", L""}, {L"FileName", L"buh"}});
    PutArchive(L"arm", L"buh", ApplicationArchive());
    ASSERT_TRUE(NewOperation()->Install());
    // Another product's settings and record are staged after the install, so only an uninstall
    // that widened to the family key could remove them.
    RegWriteString(HKEY_CURRENT_USER, L"Software\\Karvel\\Other", L"SERVER", L"db");
    RegWriteString(HKEY_LOCAL_MACHINE, L"Software\\Karvel\\InstalledComponents\\Other", L"PATH", L"C:\\Other\\");
    ASSERT_TRUE(NewOperation()->Uninstall());
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, L"Software\\Karvel\\Other"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Karvel\\InstalledComponents\\Other"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Record));
}

// An install can end at any moment (a crash, a power loss): everything the extraction writes is
// recorded before its first file, and the uninstall of the record such an install left removes
// what was written and passes over what never was.
TEST_F(ArchiveInstallTest, WhatTheExtractionWritesIsRecordedFirstSoThatAnInterruptedInstallCanBeUninstalled) {
    LoadApplication();
    PutArchive(L"arm", L"buh", ApplicationArchive());
    WriteBytes(Prog() + L"mine.txt", "the user's");
    std::map<std::wstring, std::wstring> recorded;
    std::vector<std::wstring> treeThen;
    // Called on every progress update; at the extraction's first update it snapshots the record
    // and Prog's contents, before any file is written.
    UI.OnProgress = [&](const TProgressCall& call) {
        if (call.Text != L"Екстрагування файлів програми") return;
        for (const std::wstring name : {L"PATH", L"CONFIGVERSION", L"INSTALLEDFILES", L"INSTALLEDFOLDERS"})
            recorded[name] = RegReadString(HKEY_LOCAL_MACHINE, Record, name);
        treeThen = TreeOf(Prog());
    };
    ASSERT_TRUE(NewOperation()->Install());
    // Removed so later operations no longer call into locals of this test.
    UI.OnProgress = nullptr;

    // Only the user's file when the snapshot was taken: nothing had been extracted yet.
    EXPECT_EQ(treeThen, std::vector<std::wstring>{L"mine.txt"});
    EXPECT_EQ(recorded[L"PATH"], Installed());
    EXPECT_EQ(recorded[L"CONFIGVERSION"], L"1.0");
    // At that moment the record already listed every file and folder the extraction would write.
    EXPECT_EQ(SplitDelimitedText(recorded[L"INSTALLEDFILES"]), InstalledArchiveFiles());
    const std::vector<std::wstring> folders{Prog() + L"Karvel\\", Installed(), Installed(L"help\\"),
                                            Installed(L"lib\\"), Installed(L"lib\\x\\")};
    EXPECT_THAT(SplitDelimitedText(recorded[L"INSTALLEDFOLDERS"]), UnorderedElementsAreArray(folders));

    // The record as an install ended after the extraction's first files left it.
    ASSERT_TRUE(NewOperation()->Uninstall());
    for (const auto& [name, value] : recorded) RegWriteString(HKEY_LOCAL_MACHINE, Record, name, value);
    // The state of an install cut short: the help folder, the program and a half-written help file
    // exist, while lib\x and core.dll were never written.
    ForceDirectories(Installed(L"help"));
    WriteBytes(Installed(L"buh.exe"), "MZ program");
    WriteBytes(Installed(L"help\\buh.chm"), "he");
    const auto uninstall = NewOperation();
    ASSERT_TRUE(uninstall->Uninstall());
    // The written files and folders go, the missing ones are passed over without failing, and the
    // user's file stays.
    EXPECT_EQ(TreeOf(Prog()), std::vector<std::wstring>{L"mine.txt"});
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Record));
    EXPECT_FALSE(uninstall->Failed());
}

// A repair that fails leaves the record as it was before the repair.
TEST_F(ArchiveInstallTest, AFailedRepairLeavesTheRecordAsItFoundIt) {
    LoadApplication();
    PutArchive(L"arm", L"buh", ApplicationArchive());
    ASSERT_TRUE(NewOperation()->Install());
    const std::wstring files = RegReadString(HKEY_LOCAL_MACHINE, Record, L"INSTALLEDFILES");
    const std::wstring folders = RegReadString(HKEY_LOCAL_MACHINE, Record, L"INSTALLEDFOLDERS");
    TZipBuilder damaged = ApplicationArchive();
    // A new folder that the repair would add, and a last entry whose checksum is wrong, so the
    // repair fails after writing extra\new.txt.
    damaged.Add(File("extra/new.txt", "new")).Add(TZipBuilderEntry{.Name = "lib/bad.dll", .Content = "data", .Crc = 1});
    PutArchive(L"arm", L"buh", damaged);

    EXPECT_FALSE(NewOperation()->Repair());

    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, Record, L"INSTALLEDFILES"), files);
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, Record, L"INSTALLEDFOLDERS"), folders);
    // The folder the failed repair made is taken back.
    EXPECT_FALSE(DirectoryExists(Installed(L"extra")));
}

TEST_F(ArchiveInstallTest, ARecordWithDamagedOrEmptyListsRemovesOnlyFullPathsItNames) {
    LoadApplication();
    ForceDirectories(Installed());
    for (const std::wstring name : {L"a b.txt", L"other.txt"}) WriteBytes(Installed(name), "x");
    RegWriteString(HKEY_LOCAL_MACHINE, Record, L"PATH", Installed());
    RegWriteString(HKEY_LOCAL_MACHINE, Record, L"CONFIGVERSION", L"1.0");
    // Items: an empty one, a relative name, a valid quoted path with a blank, a bare root and an
    // unclosed quote.
    RegWriteString(HKEY_LOCAL_MACHINE, Record, L"INSTALLEDFILES",
                   L"|relative.txt|\"" + Installed(L"a b.txt") + L"\"|C:\\|\"unclosed");
    // The trailing separator leaves an empty folder item.
    RegWriteString(HKEY_LOCAL_MACHINE, Record, L"INSTALLEDFOLDERS", Default() + L"|");

    const auto uninstall = NewOperation();
    std::vector<std::wstring> ignored;
    // The items are reported when the operation is created, before Uninstall is called, so the
    // record is read at construction.
    for (const TNodeList* entry : Descendants(Entry(), L"IgnoredRecordItem")) ignored.push_back(entry->GetValue());
    EXPECT_THAT(ignored, ElementsAre(L"InstalledFiles: \"\"", L"InstalledFiles: \"relative.txt\"",
                                     L"InstalledFiles: \"C:\\\"", L"InstalledFiles: \"unclosed\"",
                                     L"InstalledFolders: \"\""));
    ASSERT_TRUE(uninstall->Uninstall());
    // Only the valid quoted path is deleted; other.txt keeps the folder, which the record did
    // list.
    EXPECT_EQ(TreeOf(Installed()), std::vector<std::wstring>{L"other.txt"});
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Record));

    // A record without lists: only the registry steps.
    RegWriteString(HKEY_LOCAL_MACHINE, Record, L"PATH", Installed());
    ASSERT_TRUE(NewOperation()->Uninstall());
    EXPECT_EQ(TreeOf(Installed()), std::vector<std::wstring>{L"other.txt"});
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Record));
}

// A record can name only what the product's install writes: anything of others it lists, however
// spelled, stays. A recorded folder that the product cannot have (a root, a relative folder) is not
// taken: its files are judged by the configured folder.
TEST_F(ArchiveInstallTest, ARecordListingPathsOfOthersRemovesOnlyWhatLiesInTheProductsFolder) {
    LoadApplication();
    // Four real files: the product's program, one in a sibling folder whose name begins like the
    // product's, one in the parent folder and one outside the family.
    const std::wstring own = Installed(L"buh.exe"), sibling = FTemp / L"Prog\\Karvel\\Buh2\\keep.txt",
                       parent = FTemp / L"Prog\\Karvel\\keep.txt", outside = FTemp / L"Others\\keep.txt",
                       empty = FTemp / L"Empty\\";
    for (const std::wstring& file : {own, sibling, parent, outside}) {
        ForceDirectories(ExtractFileDir(file));
        WriteBytes(file, "x");
    }
    ForceDirectories(empty);
    const std::wstring files = own + L"|" + sibling + L"|" + parent + L"|" + Installed(L"..\\..\\..\\Others\\keep.txt") +
                               L"|" + MultiReplace(outside, {L"\\"}, {L"/"}) + L"|\\\\?\\" + outside + L"|" +
                               Installed(L".\\..\\keep.txt");
    // Installed(L"..\\..\\..\\Empty\\") climbs Buh, Karvel and Prog and reaches the same empty
    // folder.
    const std::wstring folders = Installed() + L"|" + empty + L"|" + Installed(L"..\\..\\..\\Empty\\");
    // A proper PATH, a root and a relative path: for the last two the recorded folder cannot be
    // the product's, so files are judged against the configured default folder.
    for (const std::wstring& path : {Installed(), std::wstring(L"C:\\"), std::wstring(L"Prog\\Karvel\\Buh\\")}) {
        SCOPED_TRACE(testing::PrintToString(path));
        RegWriteString(HKEY_LOCAL_MACHINE, Record, L"PATH", path);
        RegWriteString(HKEY_LOCAL_MACHINE, Record, L"INSTALLEDFILES", files);
        RegWriteString(HKEY_LOCAL_MACHINE, Record, L"INSTALLEDFOLDERS", folders);
        ASSERT_TRUE(NewOperation()->Uninstall());
        for (const std::wstring& file : {sibling, parent, outside}) EXPECT_TRUE(FileExists(file)) << file;
        EXPECT_TRUE(DirectoryExists(empty));
        // In every round only the product's own program goes.
        EXPECT_FALSE(FileExists(own));
        // Rewritten so the next round has it to delete.
        WriteBytes(own, "x");
    }
}
TEST_F(ArchiveInstallTest, IsUsingFilesMarksTheModulesThatAreInstalledFiles) {
    LoadApplication();
    PutArchive(L"arm", L"buh", ApplicationArchive());
    ASSERT_TRUE(NewOperation()->Install());
    const auto operation = NewOperation();
    // The second module names an installed file in other letter case, so matching must ignore
    // case.
    std::vector<TModuleUse> modules{{L"C:\\windows\\system32\\kernel32.dll"}, {Installed(L"LIB\\X\\Core.dll")}};
    // True because one module is an installed file, though the process image is not.
    EXPECT_TRUE(operation->IsUsingFiles(L"C:\\other.exe", modules));
    EXPECT_FALSE(modules[0].Used);
    EXPECT_TRUE(modules[1].Used);
    modules.pop_back();
    // With no installed module left, the process image being the installed program is enough.
    EXPECT_TRUE(operation->IsUsingFiles(Installed(L"buh.exe"), modules));
    EXPECT_FALSE(operation->IsUsingFiles(L"C:\\other.exe", modules));
}

class InstantClientInstallTest : public TEngineFixture {
protected:
    // The whole configuration and the client's archive are staged once per test, with the default
    // folder under the test's temporary folder.
    InstantClientInstallTest() {
        // Saved because installs append the client's folder to this process's PATH; the destructor
        // puts it back so later tests start clean.
        FOwnPath = CurrentPath();
        TConfigText config;
        config.Tree = L"<Node Components=\"TInstantClient\"/>";
        config.Components = L"<InstantClient OperationTypeCaption=\"Клієнт Oracle\" RegistryKey=\"Client\" "
                            L"NeedFreeSpace=\"1\" FileName=\"instantclient\" DefaultInstallPath=\"" +
                            Folder() + L"\"/>";
        Load(config);
        TZipBuilder archive;
        archive.Add(File("oci.dll", "MZ oci")).Add(File("sdk/readme.txt", "sdk"));
        PutArchive(L"oracle", L"instantclient", archive);
    }
    ~InstantClientInstallTest() override { SetEnvironmentVariableW(L"PATH", FOwnPath.c_str()); }

    std::wstring Folder() const { return FTemp / L"ic\\"; }
    static std::wstring CurrentPath() {
        // 32768 wide characters hold the largest environment variable Windows allows; the returned
        // length excludes the terminating null, and 0 on failure gives an empty string.
        wchar_t path[32768];
        return std::wstring(path, GetEnvironmentVariableW(L"PATH", path, 32768));
    }

    std::wstring FOwnPath;
};

TEST_F(InstantClientInstallTest, TheClientsFolderGoesOnThePathAndOnlyItLeavesIt) {
    // Begins with the client's folder, so a prefix match would wrongly treat the client as already
    // on the path or remove this element.
    const std::wstring older = Folder() + L"old\\bin";  // begins like the client's folder
    SetSystemVariable(L"PATH", older + L";C:\\windows");
    ASSERT_TRUE(CreateInstallByType(otInstantClient)->Install());
    EXPECT_EQ(ReadBytes(Folder() + L"oci.dll"), "MZ oci");
    // The client's folder, trailing separator included, is appended as a whole element after the
    // existing ones.
    EXPECT_EQ(SystemVariable(L"PATH"), older + L";C:\\windows;" + Folder());
    EXPECT_EQ(SystemVariable(L"NLS_LANG"), L"AMERICAN_UKRAINE.CL8MSWIN1251");
    EXPECT_EQ(SystemVariable(L"ORACLE_HOME"), Folder());
    // The process's own PATH gains the folder too, so the client library can be loaded without a
    // new process.
    EXPECT_EQ(CurrentPath(), FOwnPath + L";" + Folder()) << "the library can be loaded in this run";
    EXPECT_THAT(UI.Texts(), Contains(L"Встановлення змінних оточування"));

    // A repair finds everything in place and adds nothing twice.
    ASSERT_TRUE(CreateInstallByType(otInstantClient)->Repair());
    // The repair neither adds the folder again to the system PATH nor to the process's PATH.
    EXPECT_EQ(SystemVariable(L"PATH"), older + L";C:\\windows;" + Folder());
    EXPECT_EQ(CurrentPath(), FOwnPath + L";" + Folder());

    ASSERT_TRUE(CreateInstallByType(otInstantClient)->Uninstall());
    // Only the client's element goes; the older element that begins like it stays.
    EXPECT_EQ(SystemVariable(L"PATH"), older + L";C:\\windows");
    EXPECT_EQ(SystemVariable(L"NLS_LANG"), L"<none>");
    EXPECT_EQ(SystemVariable(L"ORACLE_HOME"), L"<none>");
    EXPECT_FALSE(DirectoryExists(Folder()));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Karvel\\InstalledComponents\\Client"));
}

TEST_F(InstantClientInstallTest, TheUninstallLetsGoOfTheClientLibraryThisRunLoaded) {
    TZipBuilder archive;
    // A real loadable client library, so GetOracleClient can actually load it from the installed
    // folder.
    archive.Add(File("oci.dll", ReadBytes(TOracleStandIn::LibraryFolder() + L"\\oci.dll")));
    PutArchive(L"oracle", L"instantclient", archive);
    ASSERT_TRUE(CreateInstallByType(otInstantClient)->Install());
    // Compared without regard to letter case; the loaded library is the installed copy.
    ASSERT_TRUE(SameText(GetOracleClient()->Path(), Folder() + L"oci.dll"));

    ASSERT_TRUE(CreateInstallByType(otInstantClient)->Uninstall());
    // The uninstall must unload the library; a loaded module cannot be deleted on Windows, and the
    // folder is gone.
    EXPECT_EQ(GetModuleHandleW(L"oci.dll"), nullptr);
    EXPECT_FALSE(DirectoryExists(Folder()));
}

// The record is written before the extraction: a client that cannot be recorded changes nothing.
TEST_F(InstantClientInstallTest, AClientThatCannotBeRecordedChangesNothing) {
    // The record under the machine hive can no longer be written.
    FRegistry.MakeMachineHiveReadOnly();
    TUniqueRegKey environment;
    // The environment key is made with full access despite the read-only hive, so only the
    // record's write fails and the variables set below can be compared afterwards.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, environment.Put(), nullptr),
              ERROR_SUCCESS);
    SetSystemVariable(L"PATH", L"C:\\windows");
    SetSystemVariable(L"NLS_LANG", L"RUSSIAN_RUSSIA.CL8MSWIN1251");

    EXPECT_FALSE(CreateInstallByType(otInstantClient)->Install());
    const TNodeList& unzip = Child(LastOperationEntry(), L"ExtractInstallArchive");
    EXPECT_THAT(Child(unzip, L"EXCEPTION").GetValue(), HasSubstr(L"InstalledComponents"));
    // The record failed before the first file was extracted.
    EXPECT_FALSE(HasChild(unzip, L"Files")) << "nothing extracted";
    EXPECT_TRUE(HasChild(LastOperationEntry(), L"Rollback"));
    EXPECT_EQ(SystemVariable(L"PATH"), L"C:\\windows");
    EXPECT_EQ(SystemVariable(L"NLS_LANG"), L"RUSSIAN_RUSSIA.CL8MSWIN1251");
    EXPECT_EQ(SystemVariable(L"ORACLE_HOME"), L"<none>");
    // Neither the system variables nor this process's PATH were changed.
    EXPECT_EQ(CurrentPath(), FOwnPath);
    EXPECT_FALSE(DirectoryExists(Folder()));
}

TEST_F(InstantClientInstallTest, AClientWhoseVariablesCannotBeWrittenIsTakenBack) {
    // The system environment's key cannot be opened.
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, SystemEnvironmentKey), ERROR_SUCCESS);

    EXPECT_FALSE(CreateInstallByType(otInstantClient)->Install());
    // The logged reason names the variable that could not be written.
    EXPECT_THAT(Child(LastOperationEntry(), L"Install").GetValue(), HasSubstr(L"PATH"));
    EXPECT_FALSE(DirectoryExists(Folder()));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Karvel\\InstalledComponents\\Client"));
    // The process PATH is also left as it was.
    EXPECT_EQ(CurrentPath(), FOwnPath);
}

}  // namespace
