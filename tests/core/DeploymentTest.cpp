// The real setup.exe started with switches on a medium made for each test: silent installs,
// repairs and uninstalls that change the machine and tell how they ended by the exit code, the
// refusals and failures, and the input the program does not take.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include "ChildProcess.h"
#include "ConfigFixture.h"
#include "TempFolder.h"
#include "WindowInspector.h"
#include "ZipBuilder.h"
#include "util/Text.h"

namespace {

// The program's install record for the test application in HKLM. Its presence shows that the
// component is recorded as installed, and the destructor deletes it.
const wchar_t* const RecordKey = L"Software\\Karvel\\InstalledComponents\\NorvikDeployTest";
// Windows runs the values under this HKLM key once, at the next logon. The last deployment case
// checks that a removal left for the restart writes a value here.
const wchar_t* const RunOnceKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
// The default install path from the configuration. Tests check that it stays absent, which shows
// that the /dir folder was used or that nothing was installed.
const wchar_t* const DefaultFolder = L"C:\\NorvikDeployTest\\App";

// This only asks whether the key opens for reading, so a key that exists but cannot be read counts
// as absent.
bool KeyExists(const wchar_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Null buffers make RegQueryValueExW only check that the value exists; its data is not read.
bool RunOncePending() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, RunOnceKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool pending = RegQueryValueExW(key, L"KarvelUninstaller", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return pending;
}

bool FileThere(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class DeploymentTest : public testing::Test {
protected:
    // Each test gets a fresh medium: setup.exe next to its configuration, with the archive under
    // files\arm. The folders are created before WriteConfig and PutArchive write into them. The
    // profile folder is later passed as ALLUSERSPROFILE.
    DeploymentTest() {
        CopyFileW((TestBinDir() + L"\\setup.exe").c_str(), (FMedium / L"setup.exe").c_str(), FALSE);
        CreateDirectoryW(Profile().c_str(), nullptr);
        CreateDirectoryW((FMedium / L"files").c_str(), nullptr);
        CreateDirectoryW((FMedium / L"files\\arm").c_str(), nullptr);
        WriteConfig();
        PutArchive();
    }
    // The registry entries lie outside the medium, so they are removed here. The RunOnce value is
    // deleted so Windows does not run it at a later logon.
    ~DeploymentTest() override {
        SHDeleteKeyW(HKEY_LOCAL_MACHINE, RecordKey);
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, RunOnceKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, L"KarvelUninstaller");
            RegCloseKey(key);
        }
    }

    std::wstring Profile() const { return FMedium / L"profile"; }
    // Where /dir puts the application: the folder typed, with the product's own folder under it.
    std::wstring Apps() const { return FMedium / L"Програми"; }
    // The product's folder name is added under the folder passed to /dir. For example,
    // /dir:otFirstARM=<medium>\Програми installs into <medium>\Програми\NorvikDeployTest\App.
    std::wstring AppFolder() const { return Apps() + L"\\NorvikDeployTest\\App"; }
    std::wstring LogCopy() const { return FMedium / L"copy.xml"; }

    // One workstation application; the after-uninstall script given is run by cmd.
    void WriteConfig(const std::wstring& afterUninstall = {}) {
        TConfigText config;
        config.Tree = L"<Node Components=\"TArm1Props\"/>";
        // afterUninstall is placed into an XML attribute as it is, so a caller must write entities
        // such as &quot; itself.
        config.Components = ArmElement(L"Arm1Props", L"Програма", L"NorvikDeployTest",
                                       L" FileName=\"app\" DefaultInstallPath=\"" + std::wstring(DefaultFolder) +
                                           L"\" AfterUnInstallScript=\"" + afterUninstall + L"\"");
        SaveConfig(config);
    }

    void SaveConfig(const TConfigText& config) {
        TZipBuilderEntry entry;
        entry.Name = "params.xml";
        // The configuration is encoded in code page 1251 and stored as params.xml in the zip
        // setup.conf. It is protected by a password that is also encoded in 1251.
        entry.Content = EncodeText(config.Text(), 1251);
        entry.Password = EncodeText(NORVIK_CONF_PASSWORD, 1251);
        TZipBuilder().Add(entry).Save(FMedium / L"setup.conf");
    }

    void PutArchive() {
        TZipBuilderEntry program;
        program.Name = "app.exe";
        program.Content = "MZ stand-in";
        TZipBuilderEntry readme;
        readme.Name = "doc/readme.txt";
        readme.Content = "read me";
        // Two entries, one at the top and one in a subfolder, let the install check both a
        // top-level file and a nested path after unpacking.
        TZipBuilder().Add(program).Add(readme).Save(FMedium / L"files\\arm\\app.zip");
    }

    // Runs the program with the switches to its end; a window of a silent run fails the test.
    std::optional<DWORD> RunSilently(const std::wstring& arguments) {
        // ALLUSERSPROFILE points into the medium, so the program's all-users data stays inside the
        // test's folder.
        TChildProcess program(FMedium / L"setup.exe", {{L"ALLUSERSPROFILE", Profile()}}, arguments);
        std::optional<DWORD> code;
        // Each round first looks for any top-level window of the process, then waits up to 50 ms
        // for the exit. There are at most 2400 rounds (120000 / 50). A timeout leaves code empty,
        // and empty never equals an expected code.
        for (int waited = 0; waited < 120000 && !code; waited += 50) {
            const auto windows = FindTopLevelWindows({.ProcessId = program.Id()});
            if (!windows.empty()) {
                ADD_FAILURE() << "a silent run shows " << testing::PrintToString(WindowText(windows.front()));
                return std::nullopt;
            }
            code = program.WaitForExit(50);
        }
        return code;
    }

    std::wstring CopiedLog() const { return DecodeText(ReadBytes(LogCopy()), CP_UTF8); }

    std::wstring Install(const std::wstring& extra = {}) {
        // Paths are quoted so that a blank anywhere in the medium path stays inside one argument.
        // extra is appended as it is, so it must start with a blank.
        return L"/silent /action=install /components=otFirstARM \"/dir:otFirstARM=" + Apps() +
               L"\" /shortcuts=none /firewall=no \"/log=" + LogCopy() + L"\"" + extra;
    }

    TTempFolder FMedium;
};

TEST_F(DeploymentTest, SilentInstallRepairAndUninstallChangeTheMachineAndEndWithCodeZero) {
    EXPECT_EQ(RunSilently(Install()), std::optional<DWORD>(0));
    EXPECT_TRUE(FileThere(AppFolder() + L"\\app.exe"));
    EXPECT_TRUE(FileThere(AppFolder() + L"\\doc\\readme.txt"));
    EXPECT_TRUE(KeyExists(RecordKey));
    // Nothing may appear at the default path, because the /dir folder replaces it.
    EXPECT_FALSE(FileThere(DefaultFolder)) << "the folder of the command line, not the default";
    const std::wstring log = CopiedLog();
    EXPECT_NE(log.find(L"/action=install"), std::wstring::npos) << "the command line is logged";
    EXPECT_NE(log.find(L"<ExitCode"), std::wstring::npos);
    EXPECT_NE(log.find(L"app.exe"), std::wstring::npos) << "the operation's steps are in the copy";

    // Deleting app.exe first is what lets the test see that the repair did something.
    DeleteFileW((AppFolder() + L"\\app.exe").c_str());
    // A dash prefix and upper-case names show that the running program reads switches the same way
    // the parser tests do.
    EXPECT_EQ(RunSilently(L"-SILENT -Action=Repair -Components=OTFIRSTARM"), std::optional<DWORD>(0));
    EXPECT_TRUE(FileThere(AppFolder() + L"\\app.exe")) << "the repair puts the file back";

    EXPECT_EQ(RunSilently(L"/silent /action=uninstall /components=otFirstARM"), std::optional<DWORD>(0));
    EXPECT_FALSE(FileThere(AppFolder()));
    EXPECT_FALSE(KeyExists(RecordKey));
}

// Three cases run in order, and each one restores what it broke before the next starts. Exit code
// 1 means a failed operation, 2 means a refusal at a page's check, and 3010 means a removal waits
// for the restart.
TEST_F(DeploymentTest, AFailedOperationARefusedPathAndARemovalLeftToTheRestartHaveTheirCodes) {
    {
        SCOPED_TRACE("the archive is missing: the operation fails");
        DeleteFileW((FMedium / L"files\\arm\\app.zip").c_str());
        EXPECT_EQ(RunSilently(Install()), std::optional<DWORD>(1));
        EXPECT_FALSE(KeyExists(RecordKey));
        PutArchive();
    }
    {
        SCOPED_TRACE("the product's folder holds files: the path checks refuse");
        // CreateDirectoryW creates only the last folder of a path, so the product folder is built
        // one level at a time.
        CreateDirectoryW(Apps().c_str(), nullptr);
        CreateDirectoryW((Apps() + L"\\NorvikDeployTest").c_str(), nullptr);
        CreateDirectoryW(AppFolder().c_str(), nullptr);
        WriteBytes(AppFolder() + L"\\other.txt", "someone else's");
        EXPECT_EQ(RunSilently(Install()), std::optional<DWORD>(2));
        EXPECT_FALSE(KeyExists(RecordKey));
        EXPECT_FALSE(FileThere(AppFolder() + L"\\app.exe"));
        const std::wstring log = CopiedLog();
        EXPECT_NE(log.find(L"Роботу без користувача зупинено на сторінці wpDirectorySelect"), std::wstring::npos)
            << testing::PrintToString(log);
        EXPECT_NE(log.find(L"Перевірка на існування обраних директорій"), std::wstring::npos);
        // The folder is left in place but empty, and the next install succeeds. So an existing
        // empty product folder is accepted.
        DeleteFileW((AppFolder() + L"\\other.txt").c_str());
    }
    {
        SCOPED_TRACE("the removal finishes at the next start");
        // &quot; stands for the quotes around the key inside the XML attribute. The script runs
        // through cmd when the uninstall finishes and adds the RunOnce value. The program then
        // ends with 3010, and the record is already gone.
        WriteConfig(L"reg add &quot;HKLM\\" + std::wstring(RunOnceKey) +
                    L"&quot; /v KarvelUninstaller /d cleanup.bat /f");
        ASSERT_EQ(RunSilently(Install()), std::optional<DWORD>(0));
        EXPECT_EQ(RunSilently(L"/silent /action=uninstall /components=otFirstARM"), std::optional<DWORD>(3010));
        EXPECT_TRUE(RunOncePending());
        EXPECT_FALSE(KeyExists(RecordKey));
    }
}

// No one is there to type the SYS password that the scheme's install needs, and the configured
// one does not log on (the medium has no Oracle client at all): the run stops on the options page.
TEST_F(DeploymentTest, ASchemeInstallWhoseSysPasswordDoesNotLogOnEndsWithCodeTwo) {
    const std::wstring serverRecord = L"Software\\Karvel\\InstalledComponents\\NorvikDeployServer";
    TConfigText config;
    config.Tree = L"<Node Components=\"TServerProps TScheme1Props\"/>";
    config.Components = ServerElement(L"Сервер", L"NorvikDeployServer", false) +
                        SchemeElement(L"Scheme1Props", L"Схема", L"NorvikDeployScheme");
    SaveConfig(config);
    HKEY record = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, serverRecord.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &record,
                              nullptr),
              ERROR_SUCCESS);
    // A REG_SZ size counts the terminating null, hence the +1 before multiplying by the
    // wide-character size.
    for (const auto& [name, value] : {std::pair{L"ConfigVersion", L"1.0"}, std::pair{L"SERVER_TYPE", L"SE"}})
        RegSetValueExW(record, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(record);

    EXPECT_EQ(RunSilently(L"/silent /action=install /components=otFirstScheme \"/log=" + LogCopy() + L"\""),
              std::optional<DWORD>(2));
    const std::wstring log = CopiedLog();
    EXPECT_NE(log.find(L"Роботу без користувача зупинено на сторінці wpOptions"), std::wstring::npos)
        << testing::PrintToString(log);
    EXPECT_NE(log.find(L"Неможливо підключитись під адміністратором БД"), std::wstring::npos);
    EXPECT_FALSE(KeyExists(L"Software\\Karvel\\InstalledComponents\\NorvikDeployScheme"));
    SHDeleteKeyW(HKEY_LOCAL_MACHINE, serverRecord.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Karvel\\InstalledComponents");  // only when it is empty
}

TEST_F(DeploymentTest, InputTheProgramCannotUseEndsWithNothingDone) {
    // Each line gets a /log copy, so the message can be searched for even though a silent run
    // shows no window.
    const std::wstring log = L" \"/log=" + LogCopy() + L"\"";
    const struct {
        const char* Case;
        std::wstring Arguments;
        DWORD Code;
        std::wstring Message;
    } cases[] = {
        {"unknown switch", L"/silent /action=install /components=otFirstARM /quietly", 3,
         L"Невідомий параметр командного рядка \"/quietly\"."},
        {"unknown operation type", L"/silent /action=install /components=otFirstARM,otServer", 3,
         L"Невідомий тип операції \"otServer\"."},
        {"unknown page", L"/silent /action=install /components=otFirstARM /lastpage=wpEnd", 3,
         L"Невідома сторінка \"wpEnd\"."},
        {"folder without a drive", L"/silent /action=install /components=otFirstARM /dir:otFirstARM=Apps", 3,
         L"Шлях \"Apps\" не може бути папкою встановлення"},
        {"component not configured", L"/silent /action=install /components=otFirstARM,otSecondARM", 3,
         L"У конфігурації немає компонента \"otSecondARM\"."},
        {"silent without anything to do", L"/silent", 3, L"Не вказано дію"},
        {"uninstall of what is not installed", L"/silent /action=uninstall /components=otFirstARM", 2,
         L"Компонент \"Програма\" не встановлено, тому його неможливо видалити."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // The copy from the previous case is deleted first, so an old log cannot satisfy the
        // search.
        DeleteFileW(LogCopy().c_str());
        EXPECT_EQ(RunSilently(c.Arguments + log), std::optional<DWORD>(c.Code));
        const std::wstring text = CopiedLog();
        EXPECT_NE(text.find(c.Message), std::wstring::npos) << testing::PrintToString(text);
        EXPECT_FALSE(KeyExists(RecordKey));
        EXPECT_FALSE(FileThere(DefaultFolder));
    }
}

// Without /silent the same input is told in the program's own message box.
TEST_F(DeploymentTest, WithWindowsBadInputAndHelpAreShownInTheProgramsBox) {
    const struct {
        const char* Case;
        std::wstring Arguments;
        const wchar_t* Caption;
        const wchar_t* Text;
        DWORD Code;
    } cases[] = {
        {"bad input", L"/action=install /components=otSecondARM", L"Помилка",
         L"У конфігурації немає компонента \"otSecondARM\".", 3},
        {"help", L"/?", L"НОРВІК", L"/action=install|repair|uninstall", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TChildProcess program(FMedium / L"setup.exe", {{L"ALLUSERSPROFILE", Profile()}}, c.Arguments);
        // The box is found by its caption. A null handle after waiting stops the case before any
        // controls are read.
        HWND box = WaitForTopLevelWindow({.ProcessId = program.Id(), .Caption = c.Caption});
        ASSERT_NE(box, nullptr);
        std::wstring shown;
        for (const TWindowInfo& label : ChildControls(box, L"Static")) shown += label.Text;
        EXPECT_NE(shown.find(c.Text), std::wstring::npos) << testing::PrintToString(shown);
        // Pressing the box's first button lets the program go on and exit. With the box left open,
        // the wait for its exit would not end.
        ClickButton(ChildControls(box, L"Button").front().Handle);
        EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(c.Code));
        EXPECT_FALSE(KeyExists(RecordKey));
    }
}

}  // namespace
