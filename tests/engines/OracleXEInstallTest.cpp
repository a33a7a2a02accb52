// The XE install and removal against the stand-in XE setup on a medium the test lays out, which
// registers and starts real services, writes Oracle's key and gives the stand-in server its SYS:
// the answer file prepared and removed, the password on no command line and masked in the log,
// the scripts run as SYS, the record; the removal with the sessions ended, the services, the home,
// the folder and the record gone; and the medium or the setup failing.
#include "engines/OracleXEInstall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "OracleStandIn.h"
#include "engines/InstallClasses.h"
#include "registry/InstallRecords.h"
#include "util/Environment.h"
#include "util/FileSystem.h"
#include "util/Services.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

namespace {

const std::wstring ServerKey = L"Server";
const std::wstring SysPassword = L"Secr3tSys";
const wchar_t* const Services[] = {L"OracleServiceXE", L"OracleXETNSListener"};

void DeleteServiceIfThere(const std::wstring& name) {
    const TUniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    const TUniqueServiceHandle service(OpenServiceW(manager.Get(), name.c_str(), SERVICE_ALL_ACCESS));
    if (!service) return;
    SERVICE_STATUS status{};
    ControlService(service.Get(), SERVICE_CONTROL_STOP, &status);
    DeleteService(service.Get());
}

// Each test gets TEMP and the registry sandbox redirected, the XE configuration loaded and the
// medium laid out in the constructor; the destructor removes the services and the medium and then
// restores both variables.
class XEInstallTest : public TEngineFixture {
protected:
    // FSavedTemp is read in the initializer, before the body overwrites TEMP; it is an empty
    // string when TEMP was not set.
    XEInstallTest() : FSavedTemp(ProcessEnvironmentVariable(L"TEMP").value_or(L"")) {
        ForceDirectories(TempFolder());
        // TEMP now points under FTemp, so the answer file and the batch file the operation writes
        // there can be checked from TempFolder().
        SetEnvironmentVariableW(L"TEMP", TempFolder().c_str());
        // The variable carries FRegistry's machine key path for the run and is cleared again in
        // the destructor.
        SetEnvironmentVariableW(L"NORVIK_REGISTRY_SANDBOX", FRegistry.MachineKeyPath().c_str());
        TConfigText config;
        config.Tree = L"<Node Components=\"TServerProps\"/>";
        // OraDataPath holds %ORACLE_HOME%; the first test expects it to come out as Home() +
        // "oradata\\" inside the tablespace script.
        config.Components = L"<ServerProps OperationTypeCaption=\"Сервер XE\" RegistryKey=\"" + ServerKey +
                            L"\" NeedFreeSpace=\"2000\" IsServerXE=\"True\" OracleSID=\"XE\" OraServerHomeName=\"XE\" "
                            L"OraDataPath=\"%ORACLE_HOME%oradata\\\" OracleSysPass=\"" + SysPassword + L"\"/>";
        // &amp;1 is XML for &1. With &1 = Home() + "oradata\\", '&1.norvik.dbf' must become
        // '...oradata\norvik.dbf', with the period after the variable gone. Each script is
        // expected in the SYS journal without its trailing semicolon.
        config.Extra =
            L"<Oracle><ManagementScripts>"
            L"<CreateTableSpaces>create tablespace NORVIK datafile '&amp;1.norvik.dbf' size 100M;\r\n</CreateTableSpaces>"
            L"<SetProcesses>alter system set processes=150 scope=spfile;\r\n</SetProcesses>"
            L"<SetNLS>alter system set nls_territory='UKRAINE' scope=spfile;\r\n</SetNLS>"
            L"</ManagementScripts></Oracle>";
        // The configuration is loaded before the medium is laid out.
        Load(config);
        // The medium: the answer files and the setup with the server's programs beside it.
        ForceDirectories(Medium() + L"Responce");
        // Only the presence of these answer files matters to the tests. The failure tests delete
        // or rewrite them on the medium.
        WriteBytes(Medium() + L"Responce\\server_inst.iss", "[InstallShield Silent]\r\nVersion=v7.00\r\n");
        WriteBytes(Medium() + L"Responce\\server_uninst.iss", "[InstallShield Silent]\r\nFile=Response File\r\n");
        ForceDirectories(Medium() + L"oracle\\server");
        // The server programs are copied from the test binaries. FALSE lets the copy overwrite
        // files a previous test left.
        for (const wchar_t* name : {L"OracleXEServer.exe", L"oracle.exe", L"orakill.exe", L"sqlplus.exe"})
            CopyFileW((TestBinDir() + L"\\tests\\oraserver\\" + name).c_str(),
                      (Medium() + L"oracle\\server\\" + name).c_str(), FALSE);
        GetInstallerCore().SetActionType(iatInstall);
    }
    // The services go first, while the programs on the medium they may run from still exist. Then
    // the medium goes, then the environment is restored.
    ~XEInstallTest() override {
        for (const wchar_t* service : Services) DeleteServiceIfThere(service);
        DeleteFolderTree(Medium());
        SetEnvironmentVariableW(L"NORVIK_REGISTRY_SANDBOX", nullptr);
        SetEnvironmentVariableW(L"TEMP", FSavedTemp.c_str());
    }

    // Static and under the setup folder, so every test shares this path; the destructor deletes it
    // each time.
    static std::wstring Medium() { return GetSetupDir() + L"Files\\"; }
    // The trailing backslash lets file names be appended directly.
    std::wstring TempFolder() const { return FTemp / L"Temp\\"; }
    std::wstring InstallPath() const { return FTemp / L"XE\\"; }
    // The install's ORACLE_HOME record must equal exactly this path, trailing backslash included.
    std::wstring Home() const { return InstallPath() + L"app\\oracle\\product\\10.2.0\\server\\"; }

    // The core's action type is set before the operation is created. Only an install gets a path;
    // an uninstall operation is built without one.
    std::unique_ptr<TCustomInstall> NewOperation(TInstallActionType action) {
        GetInstallerCore().SetActionType(action);
        auto operation = CreateInstallByType(otDatabase);
        if (action == iatInstall) operation->SetInstallPath(InstallPath());
        return operation;
    }
    bool InstallServer() { return NewOperation(iatInstall)->Install(); }
    // The log is read as raw bytes, so text checks against it need byte strings, such as the UTF-8
    // password at the first test.
    std::string LogText() const { return ReadBytes(GetInstallerCore().GetInstallManager().GetLogFileName()); }
    // Journal lines have the form "USER<TAB>text". For user SYS, "SYS\tgrant x" yields "grant x",
    // and lines of other users are dropped.
    std::vector<std::wstring> JournalOf(const std::wstring& user) const {
        std::vector<std::wstring> lines;
        for (const std::wstring& line : FServer.Journal())
            if (line.starts_with(user + L"\t")) lines.push_back(line.substr(user.size() + 1));
        return lines;
    }

    TOracleStandIn FServer;

private:
    std::wstring FSavedTemp;
};

TEST_F(XEInstallTest, InstallsThroughTheSetupAndRemovesEverythingAgain) {
    // The log must then show the default port mapped to this one as "1521=1522".
    UI.DBPort = 1522;
    // The database operation type must produce the XE server operation in install mode.
    ASSERT_NE(dynamic_cast<TServerXEInstall*>(NewOperation(iatInstall).get()), nullptr);
    EXPECT_TRUE(InstallServer());

    EXPECT_EQ(ReadInstalledValue(ServerKey, L"ORACLE_HOME"), Home());
    EXPECT_EQ(ReadInstalledValue(ServerKey, L"PATH"), InstallPath());
    EXPECT_EQ(ReadInstalledValue(ServerKey, L"SERVER_TYPE"), L"XE");
    for (const wchar_t* service : Services) EXPECT_TRUE(IsServiceRunning(service)) << service;
    // The process PATH must already hold the new home's bin after Install returns.
    EXPECT_THAT(ProcessEnvironmentVariable(L"PATH").value_or(L""), HasSubstr(Home() + L"bin"))
        << "the client library of the new home can be loaded in this run";
    const std::vector<std::wstring> setupRuns = JournalOf(L"XESETUP");
    ASSERT_EQ(setupRuns.size(), 1u);
    // The setup takes the answer file through /f1 from the temp folder, quoted; the next lines
    // check that the file is gone afterwards.
    EXPECT_THAT(setupRuns[0], HasSubstr(L"/f1\"" + GetTempFolder(false) + L"\\server_inst.iss\""));
    EXPECT_THAT(JournalOf(L"SYS"),
                testing::IsSupersetOf({L"create tablespace NORVIK datafile '" + Home() + L"oradata\\norvik.dbf' size 100M",
                                       std::wstring(L"alter system set processes=150 scope=spfile"),
                                       std::wstring(L"alter system set nls_territory='UKRAINE' scope=spfile")}));
    // The answer file reached the setup and went; the log shows it and the setup's logs masked.
    EXPECT_FALSE(FileExists(TempFolder() + L"server_inst.iss"));
    const std::string log = LogText();
    // UTF-8 bytes, because the log text is compared byte for byte.
    EXPECT_THAT(log, Not(HasSubstr(EncodeText(SysPassword, CP_UTF8))));
    // Both spellings must be masked: one as the answer file writes it, one as the setup's own log
    // does.
    EXPECT_THAT(log, HasSubstr("SYSPassword=******"));
    EXPECT_THAT(log, HasSubstr("SYSPASSWORD = ******"));
    EXPECT_THAT(log, HasSubstr("1521=1522"));
    // No journal line, and so no command line, ever holds the raw password.
    for (const std::wstring& line : FServer.Journal()) EXPECT_THAT(line, Not(HasSubstr(SysPassword)));

    EXPECT_TRUE(NewOperation(iatUninstall)->Uninstall());
    // The running instance's sessions are ended before the removal.
    EXPECT_THAT(JournalOf(L"ORAKILL"), Not(IsEmpty())) << "the sessions of the running instance";
    // back() is the latest setup run, the removal; the install run came first.
    EXPECT_THAT(JournalOf(L"XESETUP").back(), HasSubstr(L"server_uninst.iss"));
    for (const wchar_t* service : Services) EXPECT_FALSE(ServiceExists(service)) << service;
    EXPECT_FALSE(DirectoryExists(InstallPath())) << "the folder the install made";
    EXPECT_FALSE(InstalledRecordExists(ServerKey));
    // No notice here, unlike the reboot notice after a -3 result in the removal test.
    EXPECT_THAT(Notices, IsEmpty());
}

// An install ended half-way (a crash, a power loss) left the filled answer file and the language
// script, each with the SYS password, beside its record: the uninstall deletes them.
TEST_F(XEInstallTest, TheUninstallDeletesTheFilesWithThePasswordThatAnInterruptedInstallLeft) {
    EXPECT_TRUE(InstallServer());
    const std::vector<std::wstring> left{TempFolder() + L"server_inst.iss", TempFolder() + L"set_nls_lang.sql"};
    // The leftovers are written after a successful install, so only the uninstall can remove them.
    for (const std::wstring& file : left) WriteBytes(file, EncodeText(L"SYSPassword=" + SysPassword, CP_UTF8));

    EXPECT_TRUE(NewOperation(iatUninstall)->Uninstall());

    for (const std::wstring& file : left) EXPECT_FALSE(FileExists(file)) << testing::PrintToString(file);
    EXPECT_FALSE(InstalledRecordExists(ServerKey));
}

TEST_F(XEInstallTest, AnInstallThatCannotRunOrFailsLeavesNoRecord) {
    // SetupRuns is how many new setup runs each case must add to the journal.
    const struct {
        const char* Case;
        std::function<void()> Prepare;
        size_t SetupRuns;
    } cases[] = {
        {"answer file missing on the medium", [] { DeleteFileW((Medium() + L"Responce\\server_inst.iss").c_str()); }, 0},
        {"setup returns an unknown code",
         [this] {
             // The first case deleted this file, so the second case writes it back. The cases
             // therefore depend on running in table order.
             WriteBytes(Medium() + L"Responce\\server_inst.iss", "[InstallShield Silent]\r\n");
             // The setup now exits with 7, a code the install does not accept.
             FServer.FailXESetup(7);
         },
         1},
    };
    for (const auto& [name, prepare, setupRuns] : cases) {
        SCOPED_TRACE(name);
        // The journal grows across cases, so each case counts only what it adds.
        const size_t before = JournalOf(L"XESETUP").size();
        prepare();
        EXPECT_FALSE(InstallServer());
        EXPECT_EQ(JournalOf(L"XESETUP").size(), before + setupRuns);
        EXPECT_FALSE(InstalledRecordExists(ServerKey));
        // A failed install must not leave the install folder either.
        EXPECT_FALSE(DirectoryExists(InstallPath()));
        EXPECT_THAT(JournalOf(L"SYS"), IsEmpty()) << "no script runs";
    }
}

TEST_F(XEInstallTest, ARemovalThatFailsKeepsTheServerAndItsRecord) {
    ASSERT_TRUE(InstallServer());
    // Without its answer file the removal fails before the setup runs.
    DeleteFileW((Medium() + L"Responce\\server_uninst.iss").c_str());
    EXPECT_FALSE(NewOperation(iatUninstall)->Uninstall());
    // The single run counted is the install's.
    EXPECT_THAT(JournalOf(L"XESETUP").size(), 1u) << "the setup is not run without its answer file";

    WriteBytes(Medium() + L"Responce\\server_uninst.iss", "[InstallShield Silent]\r\n");
    // Exit code 5 fails the removal, and the server, its services, its home and its record all
    // stay.
    FServer.FailXESetup(5);
    EXPECT_FALSE(NewOperation(iatUninstall)->Uninstall());
    EXPECT_TRUE(InstalledRecordExists(ServerKey));
    EXPECT_TRUE(ServiceExists(L"OracleServiceXE"));
    EXPECT_TRUE(DirectoryExists(Home()));

    // -3 counts as done: the common removal follows, and what the setup left goes at the next start.
    FServer.FailXESetup(-3);
    EXPECT_TRUE(NewOperation(iatUninstall)->Uninstall());
    EXPECT_FALSE(InstalledRecordExists(ServerKey));
    for (const wchar_t* service : Services) EXPECT_FALSE(ServiceExists(service)) << service;
    // A -3 result yields exactly one notice, asking for a reboot.
    EXPECT_THAT(Notices, testing::ElementsAre(L"Для завершення деінсталяції перезавантажте компьютер"));
    // value_or yields empty text when the batch file is missing, so the check then fails. The
    // folder is named by its short path.
    EXPECT_THAT(ReadTextFile(TempFolder() + L"KarvelUninstaller.bat").value_or(L""),
                HasSubstr(L"rd \"" + GetShortPath(InstallPath()) + L"\" /s /q"));
}

}  // namespace
