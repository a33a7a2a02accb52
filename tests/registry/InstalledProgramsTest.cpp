// The installed-product records in the (sandboxed) registry: reading them into the list at
// start-up, the report of records that older setups wrote, their migration, and the record
// functions of the install engines.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>

#include "ConfigFixture.h"
#include "core/InstallerCore.h"
#include "util/Exceptions.h"
#include "registry/InstalledPrograms.h"
#include "registry/InstallRecords.h"
#include "util/Shell.h"

namespace {

const std::wstring Components = L"Software\\Karvel\\InstalledComponents";
std::wstring Record(const std::wstring& name) { return Components + L"\\" + name; }

// A record with the values given; names as they are written.
void WriteRecord(const std::wstring& name, std::initializer_list<std::pair<std::wstring, std::wstring>> values) {
    // Each pair becomes a string value of the record under HKEY_LOCAL_MACHINE, with the value name
    // written exactly as given.
    for (const auto& [valueName, value] : values) RegWriteString(HKEY_LOCAL_MACHINE, Record(name), valueName, value);
}

std::vector<std::wstring> ValueNames(const std::wstring& path) {
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    // A missing key yields an empty list.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    wchar_t name[256];
    // RegEnumValueW overwrites length with the size of the name it returned, so length is reset to
    // the buffer size before each call.
    for (DWORD i = 0, length = 256; RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) ==
                                    ERROR_SUCCESS;
         ++i, length = 256)
        names.emplace_back(name, length);
    RegCloseKey(key);
    // Sorting makes the comparison independent of the order in which the registry enumerates
    // values.
    std::sort(names.begin(), names.end());
    return names;
}

class InstalledProgramsTest : public TConfigFixture {
protected:
    // Server (key "server"), applications with the keys "arm1", "Arm2" and none, a scheme.
    void InitializeWith(bool serverXE) {
        TConfigText config;
        // Five components are configured. The third application has an empty registry key.
        config.Tree = L"<Node Components=\"TServerProps TArm1Props TArm2Props TArm3Props TScheme1Props\"/>";
        config.Components = ServerElement(L"Сервер", L"server", serverXE) +
                            ArmElement(L"Arm1Props", L"Перша", L"arm1", L" ShortcutName=\"Перша програма\"") +
                            ArmElement(L"Arm2Props", L"Друга", L"Arm2") +
                            ArmElement(L"Arm3Props", L"Без запису", L"") +
                            SchemeElement(L"Scheme1Props", L"Схема", L"scheme1");
        // The records are written before this call in the tests that need the core to see them at
        // start-up.
        Initialize(config.Text());
    }

    // Reads the records as a new run would; anyUnsupported tells whether records of older setups
    // were among them.
    std::unique_ptr<TInstalledProgramInfoList> Load(bool& anyUnsupported) {
        IInstallerCore& core = GetInstallerCore();
        auto list = std::make_unique<TInstalledProgramInfoList>(*core.GetOperationTypes(), core.GetParams());
        // LoadFromRegistry returns true when any record left by an older setup was read.
        anyUnsupported = list->LoadFromRegistry();
        return list;
    }

    std::unique_ptr<TInstalledProgramInfoList> LoadAllSupported() {
        bool anyUnsupported = true;
        auto list = Load(anyUnsupported);
        EXPECT_FALSE(anyUnsupported);
        return list;
    }

    // Maps an operation type to the record key that the install manager gives its component.
    static std::wstring Key(TOperationType type) { return GetInstallerCore().GetInstallManager().GetRegistryKey(type); }
};

TEST_F(InstalledProgramsTest, ListsTheRecordsOfConfiguredComponentsByExactName) {
    InitializeWith(false);
    WriteRecord(L"arm1", {{L"PATH", L"C:\\Norvik\\Arm1\\"}, {L"CONFIGVERSION", L"1.0"}});
    // The registry opens keys regardless of case, yet this record is not listed. The list
    // therefore compares the names it enumerates exactly with the configured keys.
    WriteRecord(L"ARM2", {{L"PATH", L"C:\\Norvik\\Arm2\\"}, {L"CONFIGVERSION", L"1.0"}});  // configured as "Arm2"
    // A record that no configured component owns is ignored.
    WriteRecord(L"other_product", {{L"PATH", L"C:\\Other\\"}});
    WriteRecord(L"server", {{L"PATH", L"C:\\oracle\\"}, {L"CONFIGVERSION", L"1.0"}, {L"SERVER_TYPE", L"SE"}});

    const auto list = LoadAllSupported();
    EXPECT_EQ(list->InstalledTypes(), (TOperationsTypeSet{otDatabase, otFirstARM}));
    const TProgramInfo* arm = list->FindByType(otFirstARM);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->KeyName, L"arm1");
    EXPECT_EQ(arm->Path, L"C:\\Norvik\\Arm1\\");
    EXPECT_EQ(arm->ConfigVersion, L"1.0");
    EXPECT_EQ(list->FindByType(otDatabase)->Path, L"C:\\oracle\\");
    // AnyInstalled is true when at least one type in the set is installed.
    EXPECT_TRUE(list->AnyInstalled({otSecondARM, otFirstARM}));
    EXPECT_FALSE(list->AnyInstalled({otSecondARM, otFirstScheme}));
}

TEST_F(InstalledProgramsTest, AServerRecordCountsOnlyForTheConfiguredEdition) {
    const struct {
        bool ServerXE;
        const wchar_t* RecordedType;  // nullptr: no SERVER_TYPE value
        bool Listed;
    } cases[] = {
        {false, L"SE", true}, {false, L"XE", false}, {true, L"XE", true}, {true, L"SE", false}, {false, nullptr, false},
    };
    for (const auto& c : cases) {
        WriteRecord(L"server", {{L"PATH", L"C:\\oracle\\"}, {L"CONFIGVERSION", L"1.0"}});
        if (c.RecordedType) WriteRecord(L"server", {{L"SERVER_TYPE", c.RecordedType}});
        InitializeWith(c.ServerXE);
        EXPECT_EQ(LoadAllSupported()->FindByType(otDatabase) != nullptr, c.Listed)
            << (c.ServerXE ? "XE" : "SE") << " configured, recorded " << testing::PrintToString(c.RecordedType);
        // The whole tree goes between cases, so no record carries over into the next one.
        SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Karvel");
    }
}

TEST_F(InstalledProgramsTest, RecordsWithoutConfigVersionAreListedAndReported) {
    InitializeWith(false);
    WriteRecord(L"arm1", {{L"PATH", L"C:\\Norvik\\Arm1\\"}});
    // An empty CONFIGVERSION counts as a missing one.
    WriteRecord(L"Arm2", {{L"PATH", L"C:\\Norvik\\Arm2\\"}, {L"CONFIGVERSION", L""}});
    WriteRecord(L"scheme1", {{L"LOGIN", L"NORVIK"}, {L"CONFIGVERSION", L"1.0"}});

    bool anyUnsupported = false;
    const auto list = Load(anyUnsupported);
    EXPECT_TRUE(anyUnsupported);
    // Records of older setups are still listed, only reported.
    EXPECT_EQ(list->InstalledTypes(), (TOperationsTypeSet{otFirstARM, otSecondARM, otFirstScheme}));
    EXPECT_EQ(list->FindByType(otFirstARM)->Path, L"C:\\Norvik\\Arm1\\");
}

TEST_F(InstalledProgramsTest, NoRecordsKeyMeansNothingInstalledAndNoMessage) {
    InitializeWith(false);
    RegWriteString(HKEY_LOCAL_MACHINE, L"Software\\Karvel\\Other", L"PATH", L"C:\\");
    EXPECT_EQ(LoadAllSupported()->Count(), 0u);
    // The core's own list, read during Initialize, is empty too.
    EXPECT_EQ(GetInstallerCore().GetInstalledPrograms()->Count(), 0u);
}

TEST_F(InstalledProgramsTest, AValueOfAnotherTypeIsARegistryError) {
    InitializeWith(false);
    const DWORD number = 7;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, Record(L"arm1").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // A DWORD where a string is expected.
    RegSetValueExW(key, L"PATH", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    RegCloseKey(key);

    // The value is named "Path" although the record spells it PATH. Both the list and
    // ReadInstalledValue raise this same message, which gives the full key path.
    const std::wstring expected = L"Не вдалося прочитати значення \"Path\" розділу реєстру "
                                  L"HKEY_LOCAL_MACHINE\\Software\\Karvel\\InstalledComponents\\arm1: "
                                  L"значення має не рядковий тип";
    TInstalledProgramInfoList list(*GetInstallerCore().GetOperationTypes(), GetInstallerCore().GetParams());
    try {
        list.LoadFromRegistry();
        ADD_FAILURE() << "no error";
    } catch (const EOSError& error) {
        EXPECT_EQ(error.Message(), expected);
    }
    try {
        ReadInstalledValue(Key(otFirstARM), L"Path");
        ADD_FAILURE() << "no error";
    } catch (const EOSError& error) {
        EXPECT_EQ(error.Message(), expected);
    }
}

TEST_F(InstalledProgramsTest, RecordValuesAreWrittenUpperCaseAndReadInAnyCase) {
    InitializeWith(false);
    // Value names are written upper-case, and the file list is joined with '|'.
    WriteInstalledValues(Key(otFirstARM), {L"Path", L"ConfigVersion", L"InstalledFiles"},
                         {L"C:\\Norvik\\Arm1\\", L"2.5", L"C:\\Norvik\\Arm1\\a.exe|C:\\Norvik\\Arm1\\b.dll"});
    EXPECT_EQ(ValueNames(Record(L"arm1")), (std::vector<std::wstring>{L"CONFIGVERSION", L"INSTALLEDFILES", L"PATH"}));
    EXPECT_EQ(ReadInstalledValue(Key(otFirstARM), L"ConfigVersion"), L"2.5");
    EXPECT_EQ(ReadInstalledValue(Key(otFirstARM), L"configversion"), L"2.5");
    // A missing value, or a record that does not exist, reads as an empty string.
    EXPECT_EQ(ReadInstalledValue(Key(otFirstARM), L"InstalledFolders"), L"");
    EXPECT_EQ(ReadInstalledValue(Key(otSecondARM), L"Path"), L"");
    EXPECT_EQ(LoadAllSupported()->FindByType(otFirstARM)->ConfigVersion, L"2.5");
}

TEST_F(InstalledProgramsTest, TheLastDeletedRecordTakesTheComponentsKeyAlong) {
    InitializeWith(false);
    WriteInstalledValues(Key(otFirstARM), {L"Path"}, {L"C:\\A\\"});
    WriteInstalledValues(Key(otSecondARM), {L"Path"}, {L"C:\\B\\"});

    DeleteInstalledRecord(Key(otFirstARM));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Record(L"arm1")));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, Record(L"Arm2")));
    DeleteInstalledRecord(Key(otSecondARM));
    // Removing the last record removes the components key as well, but never its parent.
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Components));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Karvel"));
    // Deleting a record that is already gone raises nothing.
    EXPECT_NO_THROW(DeleteInstalledRecord(Key(otSecondARM)));
}

TEST_F(InstalledProgramsTest, AComponentWithoutRegistryKeyKeepsNoRecord) {
    InitializeWith(false);
    WriteInstalledValues(Key(otFirstARM), {L"Path"}, {L"C:\\A\\"});
    // The third application's key is empty, so its record would be the components key itself. This
    // stray value checks that reading, writing and deleting that record leave the key and the
    // other records alone.
    RegWriteString(HKEY_LOCAL_MACHINE, Components, L"PATH", L"not a record");

    EXPECT_EQ(ReadInstalledValue(Key(otThirdARM), L"Path"), L"");
    WriteInstalledValues(Key(otThirdARM), {L"Path"}, {L"C:\\C\\"});
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, Components, L"PATH"), L"not a record");
    DeleteInstalledRecord(Key(otThirdARM));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, Record(L"arm1")));
}

TEST_F(InstalledProgramsTest, TheServerRecordOfOlderSetupsMovesToTheServerKey) {
    InitializeWith(false);
    // A server record in the older setup's key and value-name style.
    WriteRecord(L"Server_kdm", {{L"Path", L"C:\\oracle\\"}, {L"ORACLE_HOME", L"C:\\oracle\\db_1\\"}});

    const auto list = LoadAllSupported();
    const TProgramInfo* server = list->FindByType(otDatabase);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->Path, L"C:\\oracle\\");
    // A taken-over record gets the version "-1" and is not reported as unsupported.
    EXPECT_EQ(server->ConfigVersion, L"-1");
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Record(L"Server_kdm")));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, Record(L"server"), L"ORACLE_HOME"), L"C:\\oracle\\db_1\\");
    // The old Path is kept again as CREATED_PATH_PART, next to the copied ORACLE_HOME, and the
    // edition is set to SE.
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, Record(L"server"), L"CREATED_PATH_PART"), L"C:\\oracle\\");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, Record(L"server"), L"SERVER_TYPE"), L"SE");
}

TEST_F(InstalledProgramsTest, AnOlderServerRecordStaysWhereItCannotBeTakenOver) {
    const struct {
        const char* Name;
        bool ServerXE;
        std::wstring RecordedType;
        bool NewerRecord;
    } cases[] = {
        {"express edition configured", true, L"", false},
        {"recorded as express edition", false, L"XE", false},
        {"this setup's record exists", false, L"", true},
    };
    for (const auto& c : cases) {
        WriteRecord(L"Server_kdm", {{L"Path", L"C:\\old\\"}, {L"SERVER_TYPE", c.RecordedType}});
        if (c.NewerRecord)
            WriteRecord(L"server", {{L"PATH", L"C:\\new\\"}, {L"CONFIGVERSION", L"1.0"}, {L"SERVER_TYPE", L"SE"}});
        InitializeWith(c.ServerXE);
        const auto list = LoadAllSupported();
        EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, Record(L"Server_kdm"))) << c.Name;
        const TProgramInfo* server = list->FindByType(otDatabase);
        // With this setup's record present, that record is the one listed. Otherwise no server is
        // listed.
        EXPECT_EQ(server ? server->Path : L"none", c.NewerRecord ? L"C:\\new\\" : L"none") << c.Name;
        SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Karvel");
    }
}

TEST_F(InstalledProgramsTest, AnOlderApplicationRecordGetsAVersionAndItsDesktopShortcut) {
    TTempFolder desktop;
    // Pointing the common desktop at a temporary folder in the sandboxed registry lets the
    // shortcut be found there.
    RegWriteString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                   L"Common Desktop", desktop.Path());
    InitializeWith(false);
    ASSERT_EQ(GetDesktopFolder(false), desktop.Path());
    // The shortcut is named after ShortcutName from the arm1 configuration.
    const std::wstring shortcut = desktop / L"Перша програма.lnk";
    WriteBytes(shortcut, "link");
    WriteRecord(L"arm1", {{L"PATH", L"C:\\A\\"}, {L"INSTALLEDFILES", L"C:\\A\\a.exe"}, {L"INSTALLEDFOLDERS", L"C:\\A\\"}});
    // Without its folder list a record cannot be taken over: it still needs the older setup.
    WriteRecord(L"Arm2", {{L"PATH", L"C:\\B\\"}, {L"INSTALLEDFILES", L"C:\\B\\b.exe"}});

    bool anyUnsupported = false;
    const auto list = Load(anyUnsupported);
    EXPECT_EQ(list->FindByType(otFirstARM)->ConfigVersion, L"-1");
    // On takeover the desktop shortcut is appended to the file list in quotes.
    EXPECT_EQ(ReadInstalledValue(Key(otFirstARM), L"InstalledFiles"), L"C:\\A\\a.exe|\"" + shortcut + L"\"");
    // The record that could not be taken over keeps no version and causes the report.
    EXPECT_EQ(list->FindByType(otSecondARM)->ConfigVersion, L"");
    EXPECT_EQ(ReadInstalledValue(Key(otSecondARM), L"ConfigVersion"), L"");
    EXPECT_TRUE(anyUnsupported);
}

}  // namespace
