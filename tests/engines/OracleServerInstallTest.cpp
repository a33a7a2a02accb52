// The common frame of the server installs, driven through a small edition of the tests' own whose
// install and removal the test chooses: the record written before the edition runs and forgotten
// only when a failed install left nothing; the firewall port and the language settings (SQL*Plus
// logging on from its script, the password on no command line and in no log); the sessions of a
// running stand-in instance ended by the stand-in orakill; real services stopped and deleted; the
// created folder removed at once or by a batch file at the next start, which the start-up check
// sees; and the programs that hold Oracle's libraries.
#include "engines/OracleServerInstall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "ChildProcess.h"
#include "EngineFixture.h"
#include "HoldingProcess.h"
#include "OracleStandIn.h"
#include "RecordingFirewall.h"
#include "RegisteredService.h"
#include "WindowInspector.h"
#include "core/StartupChecks.h"
#include "registry/InstallRecords.h"
#include "util/Environment.h"
#include "util/FileSystem.h"
#include "util/ProcessList.h"
#include "util/Processes.h"
#include "util/Services.h"
#include "util/Text.h"

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

const std::wstring ServerKey = L"Server";
const std::wstring SchemeKey = L"Scheme1";
const std::wstring ClientKey = L"InstantClient";
const std::wstring SysPassword = L"Secr3tSys";
// The two services the test edition registers as its own, which the removal stops and deletes.
const std::wstring ServiceA = L"NorvikOraTestA", ServiceB = L"NorvikOraTestB";
// A service that may outlive its test in the service manager's eyes: used by no other test.
const std::wstring StubbornService = L"NorvikOraTestStubborn";
const std::wstring Language = L"AMERICAN_UKRAINE.CL8MSWIN1251";
// The notice expected whenever removal is left to a batch file at the next start.
const std::wstring RebootNotice = L"Для завершення деінсталяції перезавантажте компьютер";

// An edition whose own install and removal the test gives.
class TTestServerInstall : public TCustomOraServerInstall {
public:
    // The edition reports kind otDatabase and logs under this class name. It registers ServiceA
    // and ServiceB as the services its removal stops and deletes.
    TTestServerInstall() : TCustomOraServerInstall(otDatabase, L"TTestServerInstall") {
        ServerUtils().Services() = {ServiceA, ServiceB};
    }
    using TCustomOraServerInstall::DisconnectUsers;
    using TCustomOraServerInstall::ServerUtils;

    std::function<bool()> OnInstall;
    std::function<void()> OnRemove;

protected:
    // With no OnInstall the install succeeds without laying anything down.
    bool InstallServer() override { return OnInstall ? OnInstall() : true; }
    // The base removal runs first, and its result, whether users were disconnected, is what this
    // returns. The test's own removal runs before RemoveServer, so files it deletes are already
    // gone when RemoveServer chooses between deleting the created folder at once and scheduling
    // the batch file.
    bool DoUninstall() override {
        const bool disconnected = TCustomOraServerInstall::DoUninstall();
        if (OnRemove) OnRemove();
        RemoveServer();
        return disconnected;
    }
};

// The firewall service running and the firewall's objects recording, for the life of the object.
struct TStandInFirewall {
    // Starts the registered SharedAccess service for the object's lifetime. The recording objects
    // beside it catch the firewall calls the operation makes.
    TStandInFirewall() { Service.Start(); }
    TRegisteredService Service{L"SharedAccess"};
    TRecordingFirewall Objects;
};

// A prompt that keeps the errors it was to show.
class TKeptErrors : public IUserPrompt {
public:
    // Every message, whatever its kind, is kept so that a test can count what would have been
    // shown.
    void ReportError(const std::wstring& text) override { Errors.push_back(text); }
    void Warn(const std::wstring& text) override { Errors.push_back(text); }
    void Inform(const std::wstring& text) override { Errors.push_back(text); }
    // Declines every confirmation, and AskYesNoCancel below always answers Cancel.
    bool ConfirmWarning(const std::wstring&) override { return false; }
    TPromptAnswer AskYesNoCancel(const std::wstring&) override { return TPromptAnswer::Cancel; }
    std::vector<std::wstring> Errors;
};

class ServerInstallTest : public TEngineFixture {
protected:
    // Saves TEMP and points it at the test's own folder, because both the language script and the
    // uninstall batch file go there. The destructor puts the saved value back.
    ServerInstallTest() : FSavedTemp(ProcessEnvironmentVariable(L"TEMP").value_or(L"")) {
        ForceDirectories(TempFolder());
        SetEnvironmentVariableW(L"TEMP", TempFolder().c_str());
        TConfigText config;
        // A standard-edition server (IsServerXE False) with SID NORVIK and a SYS password, one
        // scheme, and the Instant Client. The SetNLS script is what SQL*Plus is expected to run
        // during the install.
        config.Tree = L"<Node Components=\"TServerProps TScheme1Props TInstantClient\"/>";
        config.Components = L"<ServerProps OperationTypeCaption=\"Сервер БД\" RegistryKey=\"" + ServerKey +
                            L"\" NeedFreeSpace=\"2000\" IsServerXE=\"False\" OracleSID=\"NORVIK\" "
                            L"OraServerHomeName=\"NORVIK\" OracleSysPass=\"" + SysPassword + L"\"/>" +
                            SchemeElement(L"Scheme1Props", L"Облік", SchemeKey) +
                            L"<InstantClient OperationTypeCaption=\"Oracle Instant Client\" RegistryKey=\"" + ClientKey +
                            L"\" NeedFreeSpace=\"120\" DefaultInstallPath=\"C:\\oracle\\ic\" FileName=\"ic\"/>";
        config.Extra = L"<Oracle><ManagementScripts><SetNLS>alter system set nls_territory='UKRAINE' scope=spfile;"
                       L"\r\n</SetNLS></ManagementScripts></Oracle>";
        Load(config);
        FServer.AddUser(L"SYS", SysPassword, true);
        // Install is the default action; LayOutInstalledServer switches a test to uninstall.
        GetInstallerCore().SetActionType(iatInstall);
    }
    ~ServerInstallTest() override { SetEnvironmentVariableW(L"TEMP", FSavedTemp.c_str()); }

    std::wstring TempFolder() const { return FTemp / L"Temp\\"; }
    std::wstring CreatedFolder() const { return FTemp / L"Srv\\"; }
    std::wstring InstallPath() const { return FTemp / L"Srv\\Home\\"; }
    std::wstring BatchPath() const { return TempFolder() + L"KarvelUninstaller.bat"; }

    // Each call makes a fresh edition pointed at InstallPath(), so a test can run several installs
    // one after another.
    std::unique_ptr<TTestServerInstall> Operation() {
        auto operation = std::make_unique<TTestServerInstall>();
        operation->SetInstallPath(InstallPath());
        return operation;
    }
    // The stand-in server programs in the folder's BIN.
    static void PutServerPrograms(const std::wstring& home) {
        ForceDirectories(home + L"BIN");
        for (const wchar_t* name : {L"oracle.exe", L"orakill.exe", L"sqlplus.exe"})
            CopyFileW((TestBinDir() + L"\\tests\\oraserver\\" + name).c_str(), (home + L"BIN\\" + name).c_str(), FALSE);
    }
    // The record of an installed server at InstallPath(), with a scheme of it.
    void LayOutInstalledServer() {
        // The record an install leaves: home, path, port 1522 and the created part that removal
        // may delete. The scheme record lets a test check that removal takes it too.
        WriteInstalledValues(ServerKey, {L"ORACLE_HOME", L"PATH", L"CONNECTION_PORT", L"CREATED_PATH_PART"},
                             {InstallPath(), InstallPath(), L"1522", CreatedFolder()});
        WriteInstalledValues(SchemeKey, {L"Login"}, {L"SCOTT"});
        ForceDirectories(InstallPath());
        SetSystemVariable(L"ORACLE_HOME", InstallPath());
        GetInstallerCore().SetActionType(iatUninstall);
    }
    // Reads the log as raw bytes, which is why the password check below looks for its UTF-8
    // encoding.
    std::string LogText() const { return ReadBytes(GetInstallerCore().GetInstallManager().GetLogFileName()); }
    // The commands run by the operation created last.
    static std::vector<std::wstring> Commands() {
        std::vector<std::wstring> commands;
        for (const TNodeList* entry : Descendants(LastOperationEntry(), L"ExecuteScript"))
            commands.push_back(entry->GetValue() + L" -> " + Child(*entry, L"Result").GetValue());
        return commands;
    }

    TOracleStandIn FServer;

private:
    std::wstring FSavedTemp;
};

// --- Install -----------------------------------------------------------------------------

TEST_F(ServerInstallTest, TheRecordStandsBeforeTheEditionRunsThenPortAndLanguageFollow) {
    // The chosen port goes into CONNECTION_PORT and into the firewall port opened below.
    UI.DBPort = 1522;
    RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE", L"inst_loc", FTemp / L"Inventory");
    TStandInFirewall firewall;
    std::map<std::wstring, std::wstring> seen;
    auto operation = Operation();
    // The edition's install reads the record while it runs, which proves every value was written
    // before the edition was called.
    operation->OnInstall = [&] {
        for (const wchar_t* name : {L"ORACLE_HOME", L"CONNECTION_PORT", L"PATH", L"SID", L"CREATED_PATH_PART",
                                    L"CONFIGVERSION", L"SERVER_TYPE"})
            seen[name] = ReadInstalledValue(ServerKey, name);
        // Lays down the programs so that the language step after the edition can run SQL*Plus.
        PutServerPrograms(InstallPath());
        return true;
    };
    EXPECT_TRUE(operation->Install());

    EXPECT_EQ(seen, (std::map<std::wstring, std::wstring>{{L"ORACLE_HOME", InstallPath()},
                                                           {L"CONNECTION_PORT", L"1522"},
                                                           {L"PATH", InstallPath()},
                                                           {L"SID", L"NORVIK"},
                                                           {L"CREATED_PATH_PART", CreatedFolder()},
                                                           {L"CONFIGVERSION", L"1.0"},
                                                           {L"SERVER_TYPE", L"SE"}}));
    EXPECT_EQ(ReadInstalledValue(ServerKey, L"ORACLE_HOME"), InstallPath()) << "the record stays";
    EXPECT_THAT(firewall.Objects.Journal.Calls, Contains(L"Port.Port = 1522"));
    EXPECT_THAT(firewall.Objects.Journal.Calls, Contains(L"GloballyOpenPorts.Add(Port)"));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE", L"NLS_LANG"), Language);
    EXPECT_EQ(SystemVariable(L"NLS_LANG"), Language);
    // The language step reports progress at 93 with this caption.
    EXPECT_THAT(UI.Calls, Contains(TProgressCall{93, L"Встановлення мовних налаштувань"}));

    // SQL*Plus logged on from its script and ran the configured statement as SYS.
    const std::vector<std::wstring> journal = FServer.Journal();
    EXPECT_THAT(journal, Contains(L"SYS\talter system set nls_territory='UKRAINE' scope=spfile"));
    // SQL*Plus starts with /nolog and the script's path, so the password is not on the command
    // line.
    EXPECT_THAT(journal, Contains(AllOf(HasSubstr(L"SQLPLUS\tsqlplus /nolog @"), HasSubstr(L"set_nls_lang.sql"))));
    for (const std::wstring& line : journal) EXPECT_THAT(line, Not(HasSubstr(SysPassword)));
    EXPECT_THAT(LogText(), Not(HasSubstr(EncodeText(SysPassword, CP_UTF8))));
    // The script is deleted after it runs, because it held the password.
    EXPECT_FALSE(FileExists(TempFolder() + L"set_nls_lang.sql")) << "the script holds the password";
}

TEST_F(ServerInstallTest, AFailedInstallThatLeftNothingForgetsTheRecordAndTheFoldersItMade) {
    // Covers both ways an edition can fail: returning false and raising an exception. Install
    // catches the exception, logs it and returns false.
    for (const bool raises : {false, true}) {
        SCOPED_TRACE(raises ? "raises" : "returns false");
        auto operation = Operation();
        operation->OnInstall = [&] {
            ForceDirectories(InstallPath());
            if (raises) throw EOSError(L"зламано");
            return false;
        };
        EXPECT_FALSE(operation->Install());
        // The record is forgotten and the folder the install made is removed, because no server
        // programs were left behind.
        EXPECT_FALSE(InstalledRecordExists(ServerKey));
        EXPECT_FALSE(DirectoryExists(CreatedFolder()));
        EXPECT_EQ(SystemVariable(L"NLS_LANG"), L"<none>") << "no language settings after a failure";
    }
    EXPECT_THAT(LogText(), HasSubstr("EOSError: зламано"));

    // A folder that was there before stays, whatever the install made below it.
    ForceDirectories(CreatedFolder());
    auto operation = Operation();
    operation->OnInstall = [&] {
        ForceDirectories(InstallPath());
        return false;
    };
    EXPECT_FALSE(operation->Install());
    EXPECT_TRUE(DirectoryExists(CreatedFolder()));
    EXPECT_FALSE(DirectoryExists(InstallPath()));
}

// Server programs left in BIN count as a server left behind. The record therefore stays, and a
// ServerRecord entry is logged.
TEST_F(ServerInstallTest, AFailedInstallThatLeftAServerKeepsTheRecordSoThatAnUninstallRemovesIt) {
    auto operation = Operation();
    operation->OnInstall = [&] {
        PutServerPrograms(InstallPath());
        return false;
    };
    EXPECT_FALSE(operation->Install());
    EXPECT_EQ(ReadInstalledValue(ServerKey, L"CREATED_PATH_PART"), CreatedFolder());
    EXPECT_TRUE(HasChild(LastOperationEntry(), L"ServerRecord"));

    GetInstallerCore().SetActionType(iatUninstall);
    // A new edition under uninstall takes its install path from the record.
    auto removal = std::make_unique<TTestServerInstall>();
    EXPECT_EQ(removal->GetInstallPath(), InstallPath()) << "the recorded folder";
    removal->OnRemove = [&] { DeleteFolderTree(InstallPath()); };
    // The test's removal empties the home, so the created folder is deleted at once and no reboot
    // notice is given.
    EXPECT_TRUE(removal->Uninstall());
    EXPECT_FALSE(InstalledRecordExists(ServerKey));
    EXPECT_FALSE(DirectoryExists(CreatedFolder())) << "removed at once";
    EXPECT_THAT(Notices, IsEmpty());
}

// --- Uninstall ---------------------------------------------------------------------------

TEST_F(ServerInstallTest, AnEmptiedCreatedFolderGoesAtOnceAndTheOracleKeyStays) {
    // The operation's removal deletes the home, so nothing is left for a batch file.
    LayOutInstalledServer();
    RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE", L"inst_loc", FTemp / L"Inventory");
    TStandInFirewall firewall;
    auto operation = Operation();
    operation->OnRemove = [&] { DeleteFolderTree(InstallPath()); };
    EXPECT_TRUE(operation->Uninstall());

    EXPECT_FALSE(DirectoryExists(CreatedFolder()));
    EXPECT_FALSE(FileExists(BatchPath()));
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, RunOnceKeyPath, UninstallerRunOnceValue));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE"));
    EXPECT_THAT(Notices, IsEmpty());
    EXPECT_EQ(SystemVariable(L"ORACLE_HOME"), L"<none>");
    EXPECT_FALSE(InstalledRecordExists(ServerKey));
    // Removing the server also removes the records of schemes that live in it.
    EXPECT_FALSE(InstalledRecordExists(SchemeKey)) << "a removed server takes its schemes";
    // The recorded port 1522 is closed with protocol 6 (TCP).
    EXPECT_THAT(firewall.Objects.Journal.Calls, Contains(L"GloballyOpenPorts.Remove(1522, 6)"));
}

TEST_F(ServerInstallTest, ALeftOverFolderGoesAtTheNextStartWhichTheStartUpCheckSees) {
    LayOutInstalledServer();
    // A file left behind that the test's removal does not delete keeps the home from being removed
    // now.
    WriteBytes(InstallPath() + L"left.dbf", "data");
    // The installer's folder of the inventory goes with it when nothing else is in it.
    const std::wstring oracle = FTemp / L"Oracle", inventory = oracle + L"\\Inventory\\";
    ForceDirectories(inventory + L"ContentsXML");
    RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE", L"inst_loc", inventory);
    RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE\\KEY_NORVIK", L"ORACLE_HOME", InstallPath());
    // The short names are taken while the folders exist. The batch file refers to each folder by
    // its short path.
    const std::wstring shortInventory = GetShortPath(inventory), shortOracle = GetShortPath(oracle),
                       shortCreated = GetShortPath(CreatedFolder());
    EXPECT_TRUE(Operation()->Uninstall());

    // The batch deletes the inventory tree, then the Oracle folder without /s, so that goes only
    // if it is empty and its error is hidden. It then deletes the created tree and finally the
    // batch file itself.
    EXPECT_EQ(ReadTextFile(BatchPath()).value_or(L"<none>"),
              L"rd \"" + shortInventory + L"\" /s /q\r\nrd \"" + shortOracle + L"\" 2>nul\r\nrd \"" + shortCreated +
                  L"\" /s /q\r\ndel \"" + BatchPath() + L"\"\r\n");
    // RunOnce runs the quoted batch path at the next log-on.
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, RunOnceKeyPath, UninstallerRunOnceValue), L"\"" + BatchPath() + L"\"");
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE")) << "no other home was left";
    EXPECT_THAT(Notices, ElementsAre(RebootNotice));
    EXPECT_FALSE(InstalledRecordExists(ServerKey));
    TKeptErrors prompt;
    // The start-up check sees the pending batch, returns true and shows exactly one message.
    EXPECT_TRUE(CheckPendingReboot(prompt));
    EXPECT_EQ(prompt.Errors.size(), 1u);

    // What Windows does at the next log-on.
    EXPECT_EQ(RunProcessCaptured(L"cmd /c \"" + BatchPath() + L"\"").ExitCode, 0);
    EXPECT_FALSE(DirectoryExists(CreatedFolder()));
    EXPECT_FALSE(DirectoryExists(inventory));
    EXPECT_FALSE(DirectoryExists(oracle));
    EXPECT_FALSE(FileExists(BatchPath()));
}

TEST_F(ServerInstallTest, AnotherOracleHomeKeepsTheInventoryAndTheOracleKey) {
    LayOutInstalledServer();
    WriteBytes(InstallPath() + L"left.dbf", "data");
    RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE", L"inst_loc", FTemp / L"Inventory");
    // A second registered home keeps both the inventory and the ORACLE key. The batch begins with
    // the two empty lines where the inventory and Oracle folder commands would stand.
    RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE\\KEY_OraClient10g", L"ORACLE_HOME", L"C:\\oracle\\client");
    const std::wstring shortCreated = GetShortPath(CreatedFolder());
    EXPECT_TRUE(Operation()->Uninstall());

    EXPECT_EQ(ReadTextFile(BatchPath()).value_or(L"<none>"),
              L"\r\n\r\nrd \"" + shortCreated + L"\" /s /q\r\ndel \"" + BatchPath() + L"\"\r\n");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE\\KEY_OraClient10g", L"ORACLE_HOME"),
              L"C:\\oracle\\client");
    EXPECT_THAT(Notices, ElementsAre(RebootNotice));
}

// NLS_LANG is removed only when it still holds the installed value, no Instant Client record
// exists and no other home is registered.
TEST_F(ServerInstallTest, TheSystemLanguageSettingGoesWithTheLastOracleHomeUnlessChangedSince) {
    const struct {
        const char* Name;
        std::wstring Value;
        bool OtherHome;
        bool ClientInstalled;
        std::wstring After;
    } cases[] = {
        {"the last home", Language, false, false, L"<none>"},
        {"set otherwise since", L"AMERICAN_AMERICA.AL32UTF8", false, false, L"AMERICAN_AMERICA.AL32UTF8"},
        {"the Instant Client stays", Language, false, true, Language},
        {"another home registered", Language, true, false, Language},
    };
    for (const auto& c : cases) {
        LayOutInstalledServer();
        SetSystemVariable(L"NLS_LANG", c.Value);
        if (c.OtherHome)
            RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE\\KEY_OraClient10g", L"ORACLE_HOME", L"C:\\oracle\\client");
        if (c.ClientInstalled) WriteInstalledValues(ClientKey, {L"Path"}, {L"C:\\oracle\\ic"});
        auto operation = Operation();
        operation->OnRemove = [&] { DeleteFolderTree(InstallPath()); };
        EXPECT_TRUE(operation->Uninstall()) << c.Name;
        EXPECT_EQ(SystemVariable(L"NLS_LANG"), c.After) << c.Name;
    }
}

TEST_F(ServerInstallTest, NoFolderThatMayNotBeDeletedWholeIsEverScheduled) {
    const struct {
        std::wstring Created, Inventory;
    } cases[] = {{L"", L""}, {L"", L"C:\\"}, {L"C:\\", L""}, {L"Srv\\", L"\\\\server\\share"}};
    for (const auto& [created, inventory] : cases) {
        SCOPED_TRACE(testing::PrintToString(created + L" | " + inventory));
        LayOutInstalledServer();
        WriteInstalledValues(ServerKey, {L"CREATED_PATH_PART"}, {created});
        RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE", L"inst_loc", inventory);
        EXPECT_TRUE(Operation()->Uninstall());
        EXPECT_FALSE(FileExists(BatchPath()));
        EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, RunOnceKeyPath, UninstallerRunOnceValue));
        EXPECT_THAT(Notices, IsEmpty());
        // The removal step is still logged even though nothing was scheduled.
        EXPECT_TRUE(HasChild(LastOperationEntry(), L"RemoveServerDirectories"));
        // No OnRemove is set, so the home is still there; nothing deleted it and nothing scheduled
        // it.
        EXPECT_TRUE(DirectoryExists(InstallPath()));
    }
}

TEST_F(ServerInstallTest, RunningServicesAreStoppedAndEveryServiceIsDeleted) {
    // Only the running service gets a net stop, and it returns 0. Both services are deleted
    // whatever state they were in.
    TRegisteredService running(ServiceA), stopped(ServiceB);
    running.Start();
    LayOutInstalledServer();
    auto operation = Operation();
    operation->OnRemove = [&] { DeleteFolderTree(InstallPath()); };
    EXPECT_TRUE(operation->Uninstall());
    EXPECT_THAT(Commands(), ElementsAre(L"net stop \"" + ServiceA + L"\" -> 0"));
    EXPECT_TRUE(running.WasDeleted());
    EXPECT_TRUE(stopped.WasDeleted());
    EXPECT_FALSE(IsServiceRunning(ServiceA));
}

TEST_F(ServerInstallTest, AServiceThatWillNotStopIsNamedAndGoesWithItsHomeAtTheNextStart) {
    LayOutInstalledServer();
    PutServerPrograms(InstallPath());
    TRegisteredService instance(StubbornService,
                                L"\"" + InstallPath() + L"BIN\\oracle.exe\" \"" + FServer.StateFolder() + L"\"");
    instance.Start();
    FServer.IgnoreServiceStop(true);
    const std::wstring shortCreated = GetShortPath(CreatedFolder());
    auto operation = Operation();
    // Replaces the edition's two services with the one that will not stop.
    operation->ServerUtils().Services() = {StubbornService};
    // The vendor's removal takes each file that the running instance does not hold.
    operation->OnRemove = [&] {
        for (const wchar_t* name : {L"oracle.exe", L"orakill.exe", L"sqlplus.exe", L"oracle.sessions"})
            DeleteFileW((InstallPath() + L"BIN\\" + name).c_str());
    };
    EXPECT_TRUE(operation->Uninstall());

    EXPECT_THAT(Commands(), Contains(L"net stop \"" + StubbornService + L"\" -> 0"));
    // The log names the service that did not stop and says it will be deleted once it stops.
    EXPECT_EQ(Child(LastOperationEntry(), L"RemoveServices").GetValue(),
              L"Сервіс " + StubbornService + L" не зупинився: його буде видалено після зупинки");
    EXPECT_TRUE(IsServiceRunning(StubbornService));
    // The service is marked for deletion even though it still runs.
    EXPECT_TRUE(instance.WasDeleted()) << "marked for deletion";
    EXPECT_TRUE(FileExists(InstallPath() + L"BIN\\oracle.sessions")) << "held by the instance";
    EXPECT_THAT(ReadTextFile(BatchPath()).value_or(L""), HasSubstr(L"rd \"" + shortCreated + L"\" /s /q\r\n"));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, RunOnceKeyPath, UninstallerRunOnceValue), L"\"" + BatchPath() + L"\"");
    EXPECT_THAT(Notices, ElementsAre(RebootNotice));
    // The records go now, because the batch file removes what is left.
    EXPECT_FALSE(InstalledRecordExists(ServerKey)) << "nothing is left once Windows starts again";
    EXPECT_FALSE(InstalledRecordExists(SchemeKey));

    // The next start of Windows: the instance's process ends, and with it the service marked for
    // deletion; the batch file runs.
    EXPECT_TRUE(instance.EndProcess());
    EXPECT_EQ(RunProcessCaptured(L"cmd /c \"" + BatchPath() + L"\"").ExitCode, 0);
    EXPECT_FALSE(DirectoryExists(CreatedFolder()));
}

TEST_F(ServerInstallTest, OrakillEndsTheSessionsOfTheRunningInstanceOneThreadAtATime) {
    const std::wstring home = InstallPath();
    PutServerPrograms(home);
    // ORACLE_HOME is given without its trailing backslash; the operation finds BIN under it either
    // way.
    SetSystemVariable(L"ORACLE_HOME", home.substr(0, home.size() - 1));
    auto operation = Operation();
    operation->LogText(L"", L"Start");  // the operation's own log entry, where its commands go
    // With no instance running, there is nothing to end and no command is run.
    EXPECT_TRUE(operation->DisconnectUsers(15)) << "no instance runs";
    EXPECT_THAT(Commands(), IsEmpty());

    TChildProcess instance(home + L"BIN\\oracle.exe");
    ASSERT_TRUE(WaitFor([&] { return FileExists(home + L"BIN\\oracle.sessions"); }));
    const std::vector<DWORD> threads = GetProcessThreads(instance.Id()).value_or(std::vector<DWORD>{});
    std::vector<DWORD> sessions;
    std::wistringstream ids(ReadTextFile(home + L"BIN\\oracle.sessions").value_or(L""));
    for (DWORD id = 0; ids >> id;) sessions.push_back(id);
    ASSERT_EQ(sessions.size(), 3u);

    // Makes orakill exit with 5. The first failing command ends the loop, and DisconnectUsers
    // returns false.
    FServer.FailOrakill(5);
    EXPECT_FALSE(operation->DisconnectUsers(15));
    EXPECT_THAT(Commands(), ElementsAre(HasSubstr(L" -> 5"))) << "none after the first that fails";

    FServer.FailOrakill(0);
    EXPECT_TRUE(operation->DisconnectUsers(15));
    // The one failed command from the previous call, plus one orakill for each thread the instance
    // had.
    EXPECT_EQ(Commands().size(), 1 + threads.size());
    // Each command quotes orakill's path and names SID NORVIK before the thread.
    EXPECT_THAT(Commands().back(), AllOf(HasSubstr(L"\"" + home + L"BIN\\orakill.exe\" NORVIK "), HasSubstr(L" -> 0")));
    const std::vector<DWORD> left = GetProcessThreads(instance.Id()).value_or(std::vector<DWORD>{});
    for (const DWORD session : sessions) EXPECT_THAT(left, Not(Contains(session)));
    EXPECT_FALSE(left.empty()) << "the instance itself runs on";
}

// --- What the in-use page asks -----------------------------------------------------------

TEST_F(ServerInstallTest, ProgramsOutsideTheHomeHoldingOracleLibrariesUseTheServer) {
    auto operation = Operation();
    const std::wstring home = InstallPath();
    const struct {
        std::wstring Program;
        bool Using;
        std::vector<bool> Marks;
    } cases[] = {
        {L"C:\\App\\buh.exe", true, {true, false, true, false}},
        {home + L"BIN\\oracle.exe", false, {false, false, false, false}},
        {L"C:\\windows\\system32\\SVCHOST.EXE", false, {false, false, false, false}},
        {ProgramFileName(), false, {false, false, false, false}},
    };
    for (const auto& [program, using_, marks] : cases) {
        SCOPED_TRACE(testing::PrintToString(program));
        // The modules are rebuilt for each case because IsUsingFiles sets their Used marks.
        std::vector<TModuleUse> modules{{L"C:\\App\\OraClient10.DLL"},
                                        {L"C:\\windows\\system32\\Windows.Storage.dll"},
                                        {home + L"BIN\\oci.dll"},
                                        {L"C:\\App\\oracle.txt"}};
        EXPECT_EQ(operation->IsUsingFiles(program, modules), using_);
        std::vector<bool> seen;
        for (const TModuleUse& module : modules) seen.push_back(module.Used);
        EXPECT_EQ(seen, marks);
    }

    // A real program holding an Oracle library.
    const std::wstring app = FTemp / L"App\\";
    ForceDirectories(app);
    CopyFileW(HolderProgram().c_str(), (app + L"buh.exe").c_str(), FALSE);
    CopyFileW(ProbeLibrary().c_str(), (app + L"OraClient10.dll").c_str(), FALSE);
    // Starts a real process that loads the copied library by name, so its module list holds an
    // Oracle library.
    THoldingProcess holder(app + L"buh.exe", {L"OraClient10.dll"});
    TProcEntryList processes;
    processes.Refresh();
    bool found = false;
    // The holder is looked up in a real process snapshot, and its own modules are checked and
    // marked.
    for (TProcEntry& entry : processes.Entries()) {
        if (entry.ProcessId != holder.Id()) continue;
        found = true;
        EXPECT_TRUE(operation->IsUsingFiles(entry.ExePath, entry.Modules));
        EXPECT_THAT(entry.Modules, Contains(testing::Field(&TModuleUse::Used, true)));
    }
    EXPECT_TRUE(found);
}

// --- Parts --------------------------------------------------------------------------------

TEST_F(ServerInstallTest, TheCreatedPartIsTheTopMostFolderNotThereYet) {
    ForceDirectories(FTemp / L"There");
    EXPECT_EQ(GetCreatedPathPart(FTemp / L"Prog\\Srv\\"), FTemp / L"Prog\\");
    EXPECT_EQ(GetCreatedPathPart(FTemp / L"There\\Srv\\"), FTemp / L"There\\Srv\\");
    EXPECT_EQ(GetCreatedPathPart(FTemp / L"There\\"), L"");
    // An empty value, a non-number or 99999 (beyond the 65535 port range) falls back to 1521,
    // while a valid value is kept.
    EXPECT_EQ(RecordedPortOrDefault(L""), 1521);
    EXPECT_EQ(RecordedPortOrDefault(L"15x"), 1521);
    EXPECT_EQ(RecordedPortOrDefault(L"99999"), 1521);
    EXPECT_EQ(RecordedPortOrDefault(L"1523"), 1523);
    // Constructing the utilities without an owner is a caller error.
    EXPECT_THROW(TOraServerUtils(nullptr), EAssertionFailed);
    // The connect string is the user and the password joined by a slash.
    EXPECT_EQ(TOraStrUtils::ConnectString(L"SCOTT", L"tiger"), L"SCOTT/tiger");
}

}  // namespace
