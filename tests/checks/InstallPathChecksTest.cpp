// The install-path checks on real folders, with the free space and file systems of drives
// presented by the test, over a core with a configuration and an install list of the test's
// products.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>

#include "ConfigFixture.h"
#include "DriveFacts.h"
#include "StandInOperation.h"
#include "checks/InstallPathChecks.h"
#include "core/InstallerCore.h"
#include "engines/InstallList.h"
#include "util/FileSystem.h"
#include "util/SystemFacts.h"

namespace {

// The caption serves as both OperationTypeCaption and RegistryKey; NeedFreeSpace is in MB.
std::wstring Component(const std::wstring& element, const std::wstring& caption, int needMB) {
    return L"<" + element + L" OperationTypeCaption=\"" + caption + L"\" RegistryKey=\"" + caption +
           L"\" NeedFreeSpace=\"" + std::to_wstring(needMB) +
           L"\" ProgrammName=\"p.exe\" IsNeedFirewallRegistration=\"False\"/>";
}

class InstallPathChecksTest : public TConfigFixture {
protected:
    // The needs are 300, 400 and 10 MB for the three ARMs and 20 MB for video; each operation in
    // the install list is a TStandInOperation of its kind.
    InstallPathChecksTest() {
        TConfigText config;
        config.Tree = L"<Node Components=\"TServerProps TArm1Props TArm2Props TArm3Props TScheme1Props TVideo1\"/>";
        config.Components = ServerElement(L"Сервер", L"Server", false) + Component(L"Arm1Props", L"Перший", 300) +
                            Component(L"Arm2Props", L"Другий", 400) + Component(L"Arm3Props", L"Третій", 10) +
                            SchemeElement(L"Scheme1Props", L"Схема", L"S") + Component(L"Video1", L"Відео", 20);
        Initialize(config.Text());
        GetInstallerCore().SetActionType(iatInstall);
        GetInstallerCore().SetInstallList(std::make_unique<TInstallList>(
            [](TOperationType kind) { return std::make_unique<TStandInOperation>(kind); }));
        // Drive facts are read from FFacts while the test runs; the destructor clears the pointer
        // before FFacts is destroyed.
        SetSystemFacts(&FFacts);
    }
    ~InstallPathChecksTest() override { SetSystemFacts(nullptr); }

    void Put(TOperationType kind, const std::wstring& path) {
        IInstallList& list = GetInstallerCore().GetInstallList();
        list.AddOperation(kind);
        list.SetInstallPath(path, kind);
    }

    // Runs the check; its failing kinds.
    static TOperationsTypeSet Failing(TInstallPathCheck& check) {
        check.Run();
        // Passed must agree with an empty set of failing kinds after every run.
        EXPECT_EQ(check.Passed(), check.FailingKinds().Empty());
        return check.FailingKinds();
    }

    // FreeMB is keyed by a drive such as "D:", FileSystems by a root such as "D:\", and Asked
    // records the roots queried.
    TDriveFacts FFacts;
};

// ---- Free space

TEST_F(InstallPathChecksTest, AllProductsOnADriveFailTogetherUnlessMoreThanTheirNeedIsFree) {
    const struct {
        std::uint64_t FreeOnD;
        bool Fails;
    } cases[] = {{650, true}, {700, true}, {701, false}};
    Put(otFirstARM, L"D:\\Progs\\One");   // needs 300
    Put(otSecondARM, L"d:\\Progs\\Two");  // 400 on the same drive, named in lower case
    Put(otThirdARM, L"C:\\Progs\\Three");
    Put(otFirstScheme, L"E:\\Schemes");   // schemes are not installed into a folder
    // C: has 11 MB for Three's 10 MB, so it passes in every case.
    FFacts.FreeMB = {{L"C:", 11}, {L"D:", 0}};
    for (const auto& c : cases) {
        FFacts.FreeMB[L"D:"] = c.FreeOnD;
        FFacts.Asked.clear();
        TDiskSpaceCheck check;
        const TOperationsTypeSet expected =
            c.Fails ? TOperationsTypeSet{otFirstARM, otSecondARM} : TOperationsTypeSet{};
        // Both products on D: fail or pass together.
        EXPECT_EQ(Failing(check), expected) << c.FreeOnD << " MB free";
        if (c.Fails) {
            EXPECT_EQ(check.ResultText(), L"Для встановлення обраних продуктів необхідно: \"Перший\",\"Другий\".\r\n"
                                          L"Звільніть необхідне місце або оберіть інші шляхи інсталяції.");
        } else {
            EXPECT_EQ(check.ResultText(), L"Перевірка успішно виконана.");
        }
        // Each drive is queried once, D: first because its products come first; E: is never
        // queried because the scheme has no folder.
        EXPECT_EQ(FFacts.Asked, (std::vector<std::wstring>{L"D:\\", L"C:\\"})) << "once per drive, not for the scheme";
    }
}

TEST_F(InstallPathChecksTest, ADriveThatCannotBeQueriedHasNoSpace) {
    Put(otThirdARM, L"Q:\\Progs\\Three");
    Put(otVideo1, L"\\\\server\\share\\Video");
    Put(otFirstARM, L"Progs\\One");
    TDiskSpaceCheck check;
    // A drive missing from FreeMB, a share path and a relative path all count as having no space.
    EXPECT_EQ(Failing(check), TOperationsTypeSet({otFirstARM, otThirdARM, otVideo1}));
    // Captions follow the order of the kinds, not the order of Put.
    EXPECT_EQ(check.GetFailArgument(), L"\"Перший\",\"Третій\",\"Відео\"") << "in the order of the kinds";
}

// ---- Folders on disk

class FolderChecksTest : public InstallPathChecksTest {
protected:
    // The folder's entries, so that a test sees what a check left behind.
    static std::set<std::wstring> Entries(const std::wstring& folder) {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW entry;
        // The set includes "." and ".."; a folder that cannot be searched gives an empty set.
        HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.insert(entry.cFileName);
        while (FindNextFileW(search, &entry));
        FindClose(search);
        return names;
    }
};

TEST_F(FolderChecksTest, ExistingFoldersWithFilesFailAndTheWriteCheckLeavesThemToThatCheck) {
    CreateDirectoryW((FTemp / L"Empty").c_str(), nullptr);
    CreateDirectoryW((FTemp / L"Kept").c_str(), nullptr);
    WriteBytes(FTemp / L"Kept\\.keep", "");
    CreateDirectoryW((FTemp / L"Full").c_str(), nullptr);
    WriteBytes(FTemp / L"Full\\app.exe", "MZ");
    CreateDirectoryW((FTemp / L"Schemes").c_str(), nullptr);
    WriteBytes(FTemp / L"Schemes\\s.spz", "PK");
    Put(otFirstARM, FTemp / L"Empty");
    Put(otSecondARM, FTemp / L"Kept");
    Put(otThirdARM, FTemp / L"Full");
    Put(otVideo1, FTemp / L"New\\Deep");
    Put(otFirstScheme, FTemp / L"Schemes");

    TNonEmptyFolderCheck nonEmpty;
    // Only Full fails: Empty has no files, Kept holds only .keep, New\Deep does not exist yet, and
    // the scheme's folder is not examined.
    EXPECT_EQ(Failing(nonEmpty), TOperationsTypeSet({otThirdARM}));
    EXPECT_EQ(nonEmpty.ResultText(), L"Встановлення можливе тільки в порожню або нову директорію.\r\n"
                                     L"Директорії обрані для встановлення \"Третій\" вже існують та містять файли.\r\n"
                                     L"Видаліть їх або оберіть інший шлях для встановлення.");
    const std::set<std::wstring> before = Entries(FTemp.Path());
    TWriteAccessCheck write;
    // Each folder passes the write check, whether it exists or not.
    EXPECT_EQ(Failing(write), TOperationsTypeSet{});
    // The probe folders are gone afterwards and no product folder was created.
    EXPECT_EQ(Entries(FTemp.Path()), before) << "the probe folders are gone, and no product's folder was made";
    EXPECT_EQ(Entries(FTemp / L"Empty"), (std::set<std::wstring>{L".", L".."}));
}

TEST_F(FolderChecksTest, FoldersThisUserCannotCreateFailTheWriteCheck) {
    WriteBytes(FTemp / L"file", "x");
    const struct {
        std::wstring Path;
        const char* What;
    } cases[] = {
        {L"\\\\server\\share\\app", "a network folder"},
        {L"Q:\\Progs\\App", "a drive that does not exist"},
        {FTemp / L"New\\a:b\\App", "a name with a character no folder name may hold"},
        {FTemp / L"Tab\tName", "a control character"},
        {FTemp / L"file\\App", "a file in the way"},
        // Wine does not enforce a folder's access list; the kernel refuses this user folders here.
        {L"Z:\\sys\\norvik\\App", "a folder whose nearest existing ancestor refuses new folders"},
        {L"", "no folder"},
    };
    for (const auto& c : cases) {
        // CanWrite is checked directly first, then through TWriteAccessCheck with SecondARM as the
        // only operation.
        EXPECT_FALSE(CanWrite(c.Path)) << c.What;
        if (c.Path.empty()) continue;  // an operation's folder always ends with a separator
        // Cleared so that each case's failure comes from its own path alone.
        GetInstallerCore().GetInstallList().Clear();
        Put(otSecondARM, c.Path);
        TWriteAccessCheck check;
        EXPECT_EQ(Failing(check), TOperationsTypeSet{otSecondARM}) << c.What;
        EXPECT_EQ(check.ResultText(),
                  L"Неможливо здійснити запис до директорій обраних для встановлення \"Другий\".\r\n"
                  L"Перевірте коректність вказаних шляхів та права запису поточного користувача ОС.");
    }
    // Failing probes for paths under New must not create New.
    EXPECT_FALSE(DirectoryExists(FTemp / L"New"));
}

TEST_F(FolderChecksTest, WriteAccessIsTestedInTheNearestExistingFolder) {
    const std::set<std::wstring> before = Entries(FTemp.Path());
    // The first three characters give the drive root, such as "C:\".
    const std::wstring root = FTemp.Path().substr(0, 3);
    const std::set<std::wstring> rootBefore = Entries(root);
    // For a folder that does not exist yet, the probe runs in its nearest existing ancestor.
    EXPECT_TRUE(CanWrite(FTemp / L"New\\Deep\\"));
    EXPECT_TRUE(CanWrite(FTemp.Path()));
    EXPECT_TRUE(CanWrite(root)) << "a drive's root";
    EXPECT_EQ(Entries(FTemp.Path()), before) << "the probe folders are gone again";
    EXPECT_EQ(Entries(root), rootBefore);
}

// ---- The server's file system and special characters

TEST_F(InstallPathChecksTest, TheServersFolderMustLieOnNtfs) {
    const struct {
        std::wstring FileSystem;
        bool Fails;
    } cases[] = {{L"FAT32", true}, {L"NTFS", false}, {L"ntfs", true}, {L"", true}};
    Put(otDatabase, L"D:\\Oracle\\Home");
    // C: is FAT32, but only the server's folder is examined.
    Put(otFirstARM, L"C:\\Progs");  // not looked at
    for (const auto& c : cases) {
        FFacts.FileSystems = {{L"C:\\", L"FAT32"}, {L"D:\\", c.FileSystem}};
        TDBPathDriveFilesystemCheck check;
        EXPECT_EQ(Failing(check), c.Fails ? TOperationsTypeSet{otDatabase} : TOperationsTypeSet{})
            << testing::PrintToString(c.FileSystem);
        if (c.Fails) {
            EXPECT_EQ(check.ResultText(), L"Директорія обрана для встановлення \"Сервер\" розміщена у файловій "
                                          L"системі, що не підтримується продуктом.");
        }
    }
}

TEST_F(InstallPathChecksTest, ParenthesesFailEveryFolderButThoseOfVideoComponents) {
    Put(otVideo1, L"C:\\Video (1)");
    Put(otFirstScheme, L"C:\\Schemes)");
    Put(otFirstARM, L"C:\\Progs (x86)\\One");
    Put(otSecondARM, L"C:\\Progs\\Two");
    TSpecCharCheck check;
    // A lone ")" fails too; the scheme's folder is examined here, while video folders are allowed
    // parentheses.
    EXPECT_EQ(Failing(check), TOperationsTypeSet({otFirstARM, otFirstScheme}));
    EXPECT_EQ(check.ResultText(),
              L"Директорія обрана для встановлення \"Перший\",\"Схема\" містить специфічні символи, що можуть "
              L"призводити до нестабільної роботи.\r\nРекомендується не використовувати символів, \"(\", \")\" в "
              L"назвах директорій для встановлення.");
}

// ---- The list

TEST_F(InstallPathChecksTest, TheListTellsWhetherAllPassedAndWhetherAKindPassedAsOfTheLastRun) {
    Put(otFirstARM, L"D:\\Progs (x86)\\One");
    Put(otSecondARM, L"C:\\Progs\\Two");
    FFacts.FreeMB = {{L"C:", 1000}, {L"D:", 1000}};
    TCheckList checks;
    checks.Add(std::make_unique<TDiskSpaceCheck>());
    checks.Add(std::make_unique<TSpecCharCheck>());
    // Every check reads as not passed until it has run.
    EXPECT_FALSE(checks.AllPassed()) << "nothing has run yet";

    checks.RunAll();
    EXPECT_FALSE(checks.AllPassed());
    EXPECT_FALSE(checks.PassedForKind(otFirstARM));
    EXPECT_TRUE(checks.PassedForKind(otSecondARM));
    // A kind that no check examined counts as passed.
    EXPECT_TRUE(checks.PassedForKind(otVideo1)) << "a kind no check examined";
    EXPECT_TRUE(checks.Items()[0]->Passed());
    EXPECT_FALSE(checks.Items()[1]->Passed());

    // Changing a path does not rerun the checks; AllPassed keeps the last run's answer until
    // RunAll runs them again.
    GetInstallerCore().GetInstallList().SetInstallPath(L"D:\\Progs\\One", otFirstARM);
    EXPECT_FALSE(checks.AllPassed()) << "the flags describe the last run";
    checks.RunAll();
    EXPECT_TRUE(checks.AllPassed());
    EXPECT_TRUE(checks.PassedForKind(otFirstARM));
}

}  // namespace
