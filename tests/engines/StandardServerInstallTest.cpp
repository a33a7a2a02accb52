// The standard-edition server installed and removed from a medium with the stand-ins of Oracle's
// installer, DBCA, NetCA and devcon (tests-stdserver.cmake): the tools run in their order with
// their command lines, the home, the database with the configured SYS password, its service, the
// listener, sqlnet.ora, ORACLE_HOME and the record; the SYS password never on a command line, in
// the log or left on the disk; an installer already running, a medium that lacks files, an Oracle
// home the tools cannot be given, the DHCP question, and each tool failing or hanging, which end
// in their log entries with the record kept only while the machine holds a server; and the
// removal through the home's installer.
#include "engines/StandardServerInstall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "DhcpFacts.h"
#include "EngineFixture.h"
#include "OracleStandIn.h"
#include "RegisteredService.h"
#include "engines/InstallClasses.h"
#include "engines/OuiWatch.h"
#include "oracle/OracleSession.h"
#include "registry/InstallRecords.h"
#include "util/Environment.h"
#include "util/FileSystem.h"
#include "util/Services.h"
#include "util/Text.h"

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

namespace {

// The RegistryKey given to the component, and the name under which the install record is written
// and checked.
const std::wstring ServerKey = L"Server";
// The configured OracleSysPass; the tests check that it reaches the database but never a tool's
// command line, the log or a file left behind.
const std::wstring SysPassword = L"Secr3tSys";
// "OracleService" followed by the SID NORVIK from the configuration.
const std::wstring DatabaseService = L"OracleServiceNORVIK";

// The tools that ran, by the journal's first field, and the statements as SYS.
std::vector<std::wstring> Tools(const std::vector<std::wstring>& journal) {
    // Builds the list of tools from the journal. Example: the lines "OUI\t…", "OUI\t…", "SYS\t…",
    // "DBCA\t…" give {OUI, DBCA}. Lines in a row from the same tool collapse into one name, and
    // SYS statements are skipped. A tool that runs again after another tool is listed again, as
    // OUI is for the removal.
    std::vector<std::wstring> tools;
    for (const std::wstring& line : journal) {
        // On a line without a tab, find gives npos and the whole line becomes the tool's name.
        const std::wstring tool = line.substr(0, line.find(L'\t'));
        if (tool != L"SYS" && (tools.empty() || tools.back() != tool)) tools.push_back(tool);
    }
    return tools;
}

class StandardServerInstallTest : public TEngineFixture {
protected:
    // TEMP is read before it is redirected; an unset TEMP is saved as an empty string, and the
    // destructor restores that value.
    StandardServerInstallTest() : FSavedTemp(ProcessEnvironmentVariable(L"TEMP").value_or(L"")) {
        // TEMP and the Oracle inventory are redirected under FTemp; the test of the failed
        // installer looks for FTemp\Inventory.
        ForceDirectories(FTemp / L"Temp");
        SetEnvironmentVariableW(L"TEMP", (FTemp / L"Temp").c_str());
        SetEnvironmentVariableW(L"NORVIK_ORACLE_INVENTORY", (FTemp / L"Inventory").c_str());
        TConfigText config;
        config.Tree = L"<Node Components=\"TServerProps\"/>";
        // The component configures a standard-edition server: XE off, SID NORVIK, home name
        // OraDb10g, response file server.rsp, and the SYS password.
        config.Components = L"<ServerProps OperationTypeCaption=\"Сервер БД\" RegistryKey=\"" + ServerKey +
                            L"\" NeedFreeSpace=\"2000\" IsServerXE=\"False\" OracleSID=\"NORVIK\" "
                            L"OraServerHomeName=\"OraDb10g\" InstallServerIniFileName=\"server.rsp\" OracleSysPass=\"" +
                            SysPassword + L"\"/>";
        // Adds a SetNLS management script to the configuration.
        config.Extra = L"<Oracle><ManagementScripts><SetNLS>alter system set nls_territory='UKRAINE' scope=spfile;"
                       L"\r\n</SetNLS></ManagementScripts></Oracle>";
        Load(config);
        // Tests that remove the server switch to uninstall and, where they go on installing,
        // switch back.
        GetInstallerCore().SetActionType(iatInstall);
        // The DBCA template that the install must copy into the home and name in DBCA's response
        // file.
        UI.DBTemplateFileName = L"NORVIK.dbt";
        EXPECT_TRUE(CopyFolder(TestBinDir() + L"\\tests\\oracle-medium\\files", MediumFiles()));
    }
    // Cleans up even after a failed test: it ends any OUI still running, removes the database
    // service, deletes the copied medium, removes the inventory variable and restores TEMP.
    ~StandardServerInstallTest() override {
        KillOui();
        RemoveServiceIfPresent(DatabaseService);
        for (const wchar_t* folder : {L"oracle", L"responce", L"templates", L"utils"})
            DeleteFolderTree(MediumFiles() + L"\\" + folder);
        SetEnvironmentVariableW(L"NORVIK_ORACLE_INVENTORY", nullptr);
        SetEnvironmentVariableW(L"TEMP", FSavedTemp.c_str());
    }

    static std::wstring MediumFiles() { return GetSetupDir() + L"files"; }
    // The folder the install creates above the home; when it is gone, that is one sign that no
    // server is left.
    std::wstring CreatedFolder() const { return FTemp / L"ora\\"; }
    // Ends in a backslash, the form the expected command lines use.
    std::wstring Home() const { return FTemp / L"ora\\db_1\\"; }
    std::wstring LogFolder() const { return GetInstallerCore().GetInstallManager().GetLogFolder(); }
    std::string LogText() const { return ReadBytes(GetInstallerCore().GetInstallManager().GetLogFileName()); }

    // A database operation aimed at Home(); each call makes a fresh operation, so the loops can
    // install again.
    std::unique_ptr<TCustomInstall> Operation() {
        std::unique_ptr<TCustomInstall> operation = CreateInstallByType(otDatabase);
        operation->SetInstallPath(Home());
        return operation;
    }
    // The values of the operation's log entries of that name.
    static std::vector<std::wstring> Entries(const std::wstring& name) {
        // Descendants looks at every depth below the last operation's entry, so the entries must
        // belong to the newest operation.
        std::vector<std::wstring> values;
        for (const TNodeList* entry : Descendants(LastOperationEntry(), name)) values.push_back(entry->GetValue());
        return values;
    }
    // The content of the logged file of that description.
    static std::wstring LoggedFile(const std::wstring& description) {
        // "<missing>" means a File entry without Content and "<not logged>" means no File entry of
        // that description, so a failing expectation shows which case happened.
        for (const TNodeList* entry : Descendants(LastOperationEntry(), L"File"))
            if (Child(*entry, L"Description").GetValue() == description)
                return HasChild(*entry, L"Content") ? Child(*entry, L"Content").GetValue() : L"<missing>";
        return L"<not logged>";
    }
    void ExpectNoServerLeft() {
        EXPECT_FALSE(InstalledRecordExists(ServerKey));
        EXPECT_FALSE(DirectoryExists(CreatedFolder()));
        EXPECT_EQ(SystemVariable(L"ORACLE_HOME"), L"<none>");
    }

    TOracleStandIn FServer;
    // The machine is reported as not using DHCP unless a test creates its own TDhcpFacts(true).
    TDhcpFacts FFacts{false};
    std::vector<std::wstring> Warnings;
    std::vector<std::wstring> Questions;
    // Cancel unless a test chooses another answer.
    TPromptAnswer DhcpAnswer = TPromptAnswer::Cancel;

private:
    // These overrides record each prompt's text, so tests can assert exactly which warnings and
    // questions came.
    void Warn(const std::wstring& text) override { Warnings.push_back(text); }
    // Every confirmation is accepted.
    bool ConfirmWarning(const std::wstring& text) override {
        Questions.push_back(text);
        return true;
    }
    // Answers every yes/no/cancel question with DhcpAnswer.
    TPromptAnswer AskYesNoCancel(const std::wstring& text) override {
        Questions.push_back(text);
        return DhcpAnswer;
    }

    std::wstring FSavedTemp;
};

// --- Install and removal -------------------------------------------------------------------

TEST_F(StandardServerInstallTest, TheServerIsInstalledByTheToolsInTurnAndRemovedByTheHomesInstaller) {
    std::unique_ptr<TCustomInstall> install = Operation();
    // With IsServerXE set to False, the database operation must be a TServerInstall.
    ASSERT_NE(dynamic_cast<TServerInstall*>(install.get()), nullptr);
    ASSERT_TRUE(install->Install());

    // OUI, DBCA, then SQL*Plus for the language; NetCA only for another port than 1521.
    EXPECT_THAT(Tools(FServer.Journal()), ElementsAre(L"OUI", L"DBCA", L"SQLPLUS"));
    // OUI gets its silent switches, a monitor file in the log folder, the response file and
    // products.xml from the medium, the home's name and path, and the SE install type.
    EXPECT_THAT(FServer.Journal().front(),
                AllOf(StartsWith(L"OUI\t-silent -noconsole -force -nontw32FoldersActions -waitforcompletion "
                                 L"-monitorFile \"" + LogFolder() + L"MonitorLog"),
                      HasSubstr(L" -responsefile \"" + GetSetupDir() + L"Files\\responce\\server.rsp\" FROM_LOCATION=\"" +
                                GetSetupDir() + L"files\\oracle\\database\\stage\\products.xml\" "
                                L"ORACLE_HOME_NAME=OraDb10g ORACLE_HOME=" + Home() + L" INSTALL_TYPE=SE ")));
    EXPECT_TRUE(FileExists(Home() + L"bin\\dbca.bat"));
    EXPECT_TRUE(FileExists(Home() + L"assistants\\dbca\\templates\\NORVIK.dbt"));
    // The registry holds the home without its trailing backslash.
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE\\KEY_OraDb10g", L"ORACLE_HOME"), FTemp / L"ora\\db_1");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE", L"NLS_LANG"), L"AMERICAN_UKRAINE.CL8MSWIN1251");
    // Logging on as SYS with the configured password must succeed.
    EXPECT_NO_THROW(TOracleSession(L"SYS", SysPassword, L"", true)) << "the database has the configured password";
    EXPECT_TRUE(IsServiceRunning(DatabaseService));
    // sqlnet.ora is compared byte for byte.
    EXPECT_EQ(ReadBytes(Home() + L"NETWORK\\ADMIN\\sqlnet.ora"),
              "# Generated by NORVIK Setup\r\nSQLNET.AUTHENTICATION_SERVICES=(NTS)\r\n"
              "NAMES.DIRECTORY_PATH=(TNSNAMES,EZCONNECT)\r\n");
    EXPECT_EQ(SystemVariable(L"ORACLE_HOME"), Home());
    // The record keeps the server type and the created folder that a later removal deletes.
    EXPECT_EQ(ReadInstalledValue(ServerKey, L"SERVER_TYPE"), L"SE");
    EXPECT_EQ(ReadInstalledValue(ServerKey, L"CREATED_PATH_PART"), CreatedFolder());

    EXPECT_THAT(Entries(L"CheckInstallLog_RESULT"), ElementsAre(L"OUI action was successful"));
    EXPECT_THAT(LoggedFile(L"SilentLog"), HasSubstr(L"was successful"));
    EXPECT_THAT(LoggedFile(L"DBCA_Log"), HasSubstr(L"System Identifier(SID):NORVIK"));
    EXPECT_THAT(LoggedFile(L"DBCA_Output"), HasSubstr(L"100% complete"));
    // The response file shows its passwords masked and is gone: the password is nowhere but in
    // the database.
    const std::wstring response = LoggedFile(L"DBCA_Responce");
    EXPECT_THAT(response, HasSubstr(L"SYSPASSWORD=******"));
    EXPECT_THAT(response, HasSubstr(L"DBSNMPPASSWORD=******"));
    EXPECT_THAT(response, HasSubstr(L"TEMPLATENAME=NORVIK.dbt"));
    // DBCA's response copy in the log folder is removed after use, so the password is not left on
    // the disk.
    EXPECT_FALSE(FileExists(LogFolder() + L"DBCA.rsp"));
    EXPECT_THAT(LogText(), Not(HasSubstr(EncodeText(SysPassword, CP_UTF8))));
    for (const std::wstring& line : FServer.Journal()) EXPECT_THAT(line, Not(HasSubstr(SysPassword)));
    // Each of these percents must appear among the progress calls, in any order.
    for (const int percent : {15, 45, 75, 93, 100}) EXPECT_THAT(UI.Calls, Contains(testing::Field(&TProgressCall::Percent, percent)));
    EXPECT_THAT(Warnings, IsEmpty());
    EXPECT_THAT(Questions, IsEmpty());

    // The removal: the sessions ended, the home's installer, then services, folders and record.
    GetInstallerCore().SetActionType(iatUninstall);
    std::unique_ptr<TCustomInstall> uninstall = CreateInstallByType(otDatabase);
    ASSERT_TRUE(uninstall->Uninstall());
    // ORAKILL ends the sessions first; then the home's own installer runs to deinstall.
    EXPECT_THAT(Tools(FServer.Journal()), ElementsAre(L"OUI", L"DBCA", L"SQLPLUS", L"ORAKILL", L"OUI"));
    EXPECT_THAT(FServer.Journal().back(),
                AllOf(StartsWith(L"OUI\t-deinstall -silent"),
                      HasSubstr(L"ORACLE_HOME=" + Home() + L" \"REMOVE_HOMES={\"" + Home() + L"\"}\" ")));
    // Entries reads only the newest operation's entry, so this result is the removal's.
    EXPECT_THAT(Entries(L"CheckInstallLog_RESULT"), ElementsAre(L"OUI action was successful"));
    EXPECT_FALSE(ServiceExists(DatabaseService));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE\\KEY_OraDb10g"));
    ExpectNoServerLeft();
    EXPECT_THAT(Notices, IsEmpty()) << "the created folder went at once";
}

TEST_F(StandardServerInstallTest, AnotherPortHasTheListenerConfiguredByNetCa) {
    // Any port other than 1521 makes NetCA run between DBCA and SQL*Plus.
    UI.DBPort = 1600;
    ASSERT_TRUE(Operation()->Install());
    EXPECT_THAT(Tools(FServer.Journal()), ElementsAre(L"OUI", L"DBCA", L"NETCA", L"SQLPLUS"));
    EXPECT_THAT(ReadBytes(Home() + L"NETWORK\\ADMIN\\listener.ora"), HasSubstr("(PORT = 1600)"));
    EXPECT_THAT(LoggedFile(L"NetCA_Responce"), HasSubstr(L"LISTENER_PROTOCOLS={\"TCP;1600\"}"));
    EXPECT_THAT(LoggedFile(L"NetCA_Log"), HasSubstr(L"successful"));
    // sqlnet.ora is written on this path too.
    EXPECT_TRUE(FileExists(Home() + L"NETWORK\\ADMIN\\sqlnet.ora"));
}

// --- Failures ------------------------------------------------------------------------------

struct TToolFailure {
    // The tool and the outcome handed to ChooseOutcome.
    const wchar_t* Tool;
    const wchar_t* Outcome;
    // Set as UI.DBPort; 1600 is needed for NetCA to run at all.
    int Port;
    // The tools expected in this case's part of the journal.
    std::vector<std::wstring> ToolsRun;
    const wchar_t* Entry;        // the log entry that tells the failure
    const wchar_t* EntryStart;   // how its value begins
    bool ServerLeft;             // whether the machine keeps a server, and so its record
};

// Each case sets one tool's outcome, installs, checks what ran and what was logged, removes what
// was left, and resets the outcome for the next case.
TEST_F(StandardServerInstallTest, AFailingToolEndsTheInstallWithItsEntryAndTheRecordFollowsTheMachine) {
    // A failed OUI leaves errors that CheckInstallLog reports. An OUI that only exits leaves no
    // monitor file. A failed DBCA or NetCA comes after the home exists, so the server and its
    // record stay.
    const TToolFailure failures[] = {
        {L"oui", L"fail", 1521, {L"OUI"}, L"CheckInstallLog_RESULT",
         L"OUI finished with errors. Detailed info in errorlog ", false},
        {L"oui", L"exit", 1521, {L"OUI"}, L"", L"", false},
        {L"dbca", L"fail", 1521, {L"OUI", L"DBCA"}, L"DBCA_Result", L"DBCA finished with errors.", true},
        {L"netca", L"fail", 1600, {L"OUI", L"DBCA", L"NETCA"}, L"", L"", true},
    };
    for (const TToolFailure& failure : failures) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(failure.Tool)) << " "
                                        << testing::PrintToString(std::wstring(failure.Outcome)));
        FServer.ChooseOutcome(failure.Tool, failure.Outcome);
        UI.DBPort = failure.Port;
        // Cases share one journal, so only the lines after this index belong to the case.
        const size_t journalStart = FServer.Journal().size();
        EXPECT_FALSE(Operation()->Install());
        const std::vector<std::wstring> journal = FServer.Journal();
        EXPECT_THAT(Tools({journal.begin() + static_cast<std::ptrdiff_t>(journalStart), journal.end()}),
                    ElementsAreArray(failure.ToolsRun));
        // An empty Entry means the case checks no entry.
        if (*failure.Entry) {
            EXPECT_THAT(Entries(failure.Entry), ElementsAre(StartsWith(failure.EntryStart)));
        }
        if (std::wstring(failure.Tool) == L"oui" && std::wstring(failure.Outcome) == L"exit") {
            EXPECT_THAT(Entries(L"CheckInstallLog_RESULT"), IsEmpty()) << "no monitor file, no entry";
        }
        // No failure leaves sqlnet.ora, DBCA's response copy or the language setting.
        EXPECT_FALSE(FileExists(Home() + L"NETWORK\\ADMIN\\sqlnet.ora"));
        EXPECT_FALSE(FileExists(LogFolder() + L"DBCA.rsp"));
        EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE", L"NLS_LANG"), L"") << "no language settings";
        // The record stays so the server can be removed; the action type is set back so the next
        // case installs.
        if (failure.ServerLeft) {
            EXPECT_EQ(ReadInstalledValue(ServerKey, L"ORACLE_HOME"), Home()) << "the record stays for a removal";
            GetInstallerCore().SetActionType(iatUninstall);
            EXPECT_TRUE(CreateInstallByType(otDatabase)->Uninstall());
            GetInstallerCore().SetActionType(iatInstall);
        }
        ExpectNoServerLeft();
        // Resets the tool's outcome, so the next case only fails where it chooses to.
        FServer.ChooseOutcome(failure.Tool, L"");
    }
    EXPECT_THAT(Warnings, IsEmpty());
}

TEST_F(StandardServerInstallTest, AFailedInstallerTakesItsLogsAndTheInventoryItMadeUnlessOracleNamesOne) {
    const std::wstring inventory = FTemp / L"Inventory";
    // Every install in this test fails in OUI.
    FServer.ChooseOutcome(L"oui", L"fail");
    EXPECT_FALSE(Operation()->Install());
    // FTemp\Inventory is where NORVIK_ORACLE_INVENTORY points; the failed installer's folder there
    // is removed.
    EXPECT_FALSE(DirectoryExists(inventory)) << "made by the failed installer for its logs only";
    EXPECT_THAT(ReadBytes(GetInstallerCore().GetInstallManager().GetLogFileName()), HasSubstr("Copying files failed."))
        << "what the logs said is in the log";

    // The inventory of an Oracle product already there keeps them.
    RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE", L"inst_loc", inventory);
    EXPECT_FALSE(Operation()->Install());
    EXPECT_TRUE(DirectoryExists(inventory + L"\\logs"));
    EXPECT_FALSE(IsFolderEmpty(inventory + L"\\logs"));
    // Resets the outcome for the fixture's destructor and any later installs.
    FServer.ChooseOutcome(L"oui", L"");
}

TEST_F(StandardServerInstallTest, AHungInstallerIsEndedWhenTheUserSaysSoAndTheInstallFails) {
    FServer.ChooseOutcome(L"oui", L"hang");
    // Time runs 600 times faster: the 20 minutes pass in two seconds.
    class TRacingClock : public IClock {
    public:
        // Adds 600 times the real milliseconds since construction, in 100-nanosecond FILETIME
        // units (10,000 per millisecond): after 2,000 ms, 1,200,000 ms (20 minutes) are added to
        // the clock.
        SYSTEMTIME Now() override {
            FILETIME file;
            GetSystemTimeAsFileTime(&file);
            ULARGE_INTEGER ticks;
            ticks.LowPart = file.dwLowDateTime;
            ticks.HighPart = file.dwHighDateTime;
            ticks.QuadPart += (GetTickCount() - FStart) * 600ULL * 10000ULL;
            file.dwLowDateTime = ticks.LowPart;
            file.dwHighDateTime = ticks.HighPart;
            SYSTEMTIME now;
            FileTimeToSystemTime(&file, &now);
            return now;
        }
        // Sleeping returns at once, so waiting loops spin on real time.
        void Sleep(DWORD) override {}
        // Tick counts stay real; only Now runs fast.
        ULONGLONG TickCount() override { return GetTickCount(); }

    private:
        // The real tick count when the clock was made; the speed-up is measured from here.
        DWORD FStart = GetTickCount();
    } clock;
    // The fast clock applies only during the install; the fixture's own clock is put back after
    // it.
    SetClock(&clock);
    const bool installed = Operation()->Install();
    SetClock(&FClock);

    EXPECT_FALSE(installed);
    // The single question is the one about the long install; the fixture confirms it, so the
    // installer is ended.
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_THAT(Questions[0], StartsWith(L"Процесс інсталяції триває неочікувано довго."));
    EXPECT_THAT(Entries(L"debug"), ElementsAre(L"ОУИ работает больше 15 минут. Пробуем выключить.",
                                               L"Всё плохо, но оуи выключили"));
    // After the hang, no OUI process may be left running.
    EXPECT_FALSE(IsOuiRunning());
    EXPECT_THAT(Entries(L"CheckInstallLog_RESULT"), ElementsAre(StartsWith(L"OUI finished with errors.")));
    EXPECT_THAT(Tools(FServer.Journal()), ElementsAre(L"OUI"));
    ExpectNoServerLeft();
}

// An install ended (a crash, a power loss) after the record was written and before Oracle's
// installer laid out the home: its uninstall succeeds without the home's installer.
TEST_F(StandardServerInstallTest, ARecordWhoseHomeWasNeverLaidOutIsRemovedWithoutOraclesInstaller) {
    // The values an install writes to the record before OUI runs, with a home that was never
    // created on disk.
    WriteInstalledValues(ServerKey, {L"ORACLE_HOME", L"PATH", L"CREATED_PATH_PART", L"SERVER_TYPE", L"ConfigVersion"},
                         {Home(), Home(), CreatedFolder(), L"SE", L"1.0"});
    // An install ended while DBCA ran leaves DBCA's response copy, which holds the SYS password.
    SaveTextToFile(LogFolder() + L"DBCA.rsp", L"SYSPASSWORD = \"secret\"");
    GetInstallerCore().SetActionType(iatUninstall);

    EXPECT_TRUE(CreateInstallByType(otDatabase)->Uninstall());
    // The leftover response copy, with its password, is deleted during the removal.
    EXPECT_FALSE(FileExists(LogFolder() + L"DBCA.rsp"));

    // The entry names the home's setup.exe, which does not exist, and the journal shows that no
    // tool ran.
    EXPECT_THAT(Entries(L"OuiDeinstall"), ElementsAre(HasSubstr(Home() + L"\\oui\\bin\\setup.exe")));
    EXPECT_THAT(Tools(FServer.Journal()), IsEmpty());
    ExpectNoServerLeft();
}

TEST_F(StandardServerInstallTest, ARunningInstallerRefusesTheInstallAndTheRemoval) {
    // A sleeping program copied under the name javaw.exe, so a running process of that name counts
    // as OUI running.
    const std::wstring java = FTemp / L"javaw.exe";
    CopyFileW((TestBinDir() + L"\\tests\\fixture_sleeper.exe").c_str(), java.c_str(), FALSE);
    {
        // The process runs only for this block; the install after the block proceeds.
        TChildProcess running(java);
        // The install is refused before any tool runs and leaves no server.
        EXPECT_FALSE(Operation()->Install());
        EXPECT_THAT(Entries(L"IsOUIRunning"), ElementsAre(L"TRUE"));
        EXPECT_THAT(FServer.Journal(), IsEmpty());
        ExpectNoServerLeft();
    }
    ASSERT_TRUE(Operation()->Install());
    GetInstallerCore().SetActionType(iatUninstall);
    {
        TChildProcess running(java);
        // The removal reports success but removes nothing while the process runs; the removal
        // after the block deletes the server.
        EXPECT_TRUE(CreateInstallByType(otDatabase)->Uninstall()) << "the sessions were ended";
        EXPECT_THAT(Entries(L"IsOUIRunning"), ElementsAre(L"TRUE"));
        EXPECT_TRUE(FileExists(Home() + L"bin\\dbca.bat")) << "nothing removed";
        EXPECT_TRUE(InstalledRecordExists(ServerKey));
    }
    EXPECT_TRUE(CreateInstallByType(otDatabase)->Uninstall());
    ExpectNoServerLeft();
}

TEST_F(StandardServerInstallTest, AMediumWithoutTheFilesOfTheInstallOrAnUnusableHomeChangesNothing) {
    // Two files the install needs are removed from the medium; the MediumFiles entry lists both
    // full paths, separated by CRLF, and one warning tells the user.
    DeleteFileW((MediumFiles() + L"\\responce\\DBCA.rsp").c_str());
    DeleteFileW((MediumFiles() + L"\\templates\\NORVIK.dbt").c_str());
    EXPECT_FALSE(Operation()->Install());
    EXPECT_THAT(Entries(L"MediumFiles"),
                ElementsAre(GetSetupDir() + L"files\\responce\\DBCA.rsp\r\n" + GetSetupDir() + L"files\\templates\\NORVIK.dbt"));
    ASSERT_EQ(Warnings.size(), 1u);
    EXPECT_THAT(Warnings[0], StartsWith(L"На носії встановлення немає файлів, потрібних для встановлення сервера БД:\r\n"));
    EXPECT_THAT(FServer.Journal(), IsEmpty());
    ExpectNoServerLeft();

    // A home with a blank would split the installer's command line.
    std::unique_ptr<TCustomInstall> install = Operation();
    // The same medium is used, with the files still missing; the home path now contains a blank.
    install->SetInstallPath(FTemp / L"ora\\Oracle Home");
    EXPECT_FALSE(install->Install());
    EXPECT_THAT(Entries(L"OracleHome"), ElementsAre(HasSubstr(L"Oracle Home")));
    // A second warning, about the folder, follows the first.
    ASSERT_EQ(Warnings.size(), 2u);
    EXPECT_THAT(Warnings[1], StartsWith(L"Сервер БД не може бути встановлений у папку"));
    EXPECT_THAT(FServer.Journal(), IsEmpty());
    ExpectNoServerLeft();
}

TEST_F(StandardServerInstallTest, WithDhcpTheUsersAnswerSwitchesTheNetworkOffForTheInstallOrStopsIt) {
    // Reports DHCP for this test only; the fixture's FFacts stays false.
    const TDhcpFacts dhcp(true);
    // Cancel stops the install before any tool runs.
    DhcpAnswer = TPromptAnswer::Cancel;
    EXPECT_FALSE(Operation()->Install());
    EXPECT_THAT(Questions, ElementsAre(StartsWith(L"В системі виявлено використання DHCP.")));
    EXPECT_THAT(FServer.Journal(), IsEmpty());
    ExpectNoServerLeft();

    // "Yes": devcon switches the network off before the installer and on again after the tools,
    // also when a tool fails.
    DhcpAnswer = TPromptAnswer::Yes;
    // DBCA fails, so the test also checks that the network is switched back on after a failed
    // tool.
    FServer.ChooseOutcome(L"dbca", L"fail");
    EXPECT_FALSE(Operation()->Install());
    EXPECT_THAT(Tools(FServer.Journal()), ElementsAre(L"DEVCON", L"OUI", L"DBCA", L"DEVCON"));
    EXPECT_THAT(FServer.Journal(), Contains(L"DEVCON\tdisable =net pci\\*"));
    EXPECT_EQ(FServer.Journal().back(), L"DEVCON\tenable =net pci\\*");
    // A text-only progress call, with percent -1, announces the network being switched off.
    EXPECT_THAT(UI.Calls, Contains(TProgressCall{-1, L"Відключення мережевого з'єднання"}));
    EXPECT_THAT(UI.Calls, Contains(TProgressCall{85, L""}));
    // The DBCA failure left a server behind, so the removal runs before the final check.
    GetInstallerCore().SetActionType(iatUninstall);
    EXPECT_TRUE(CreateInstallByType(otDatabase)->Uninstall());
    ExpectNoServerLeft();
}

}  // namespace
