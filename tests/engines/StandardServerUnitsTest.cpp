// The parts of the standard-edition server's install: the paths and command lines of Oracle's
// tools, the values written into the copies of their response files, the judging of their logs,
// the watch over the installer's processes (real processes under the installer's names) and the
// DHCP question with the network switched off and on again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <stdexcept>

#include "ChildProcess.h"
#include "DhcpFacts.h"
#include "EngineFixture.h"
#include "OracleStandIn.h"
#include "RegisteredService.h"
#include "RegistrySandbox.h"
#include "TempFolder.h"
#include "engines/DhcpNetworkGuard.h"
#include "engines/OracleToolLogs.h"
#include "engines/OuiWatch.h"
#include "engines/ServerResponseFiles.h"
#include "engines/StandardServerFiles.h"
#include "oracle/OracleSession.h"
#include "util/FileSystem.h"
#include "util/Processes.h"
#include "util/Services.h"
#include "util/SystemFacts.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Builds a SYSTEMTIME from six fields and leaves the day of the week and the milliseconds at zero.
// The expected stamps and paths below show only those six fields.
SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

// The setup folder name holds a space, and every folder ends in a backslash. The expected strings
// below therefore show exactly where quotes are added and how the parts are joined.
TStandardServerFiles Files() {
    return TStandardServerFiles({.SetupDir = L"D:\\Setup Media\\",
                                 .LogFolder = L"C:\\All Users\\NORVIK_SETUP\\",
                                 .OracleHome = L"C:\\oracle\\db_1\\",
                                 .HomeName = L"OraDb10g",
                                 .Sid = L"norvik"});
}

// Reads one key through the Win32 profile API. The default "<absent>" tells a missing key apart
// from a key written empty. Values longer than 511 characters would come back shortened to the
// 512-character buffer.
std::wstring Ini(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t value[512] = {};
    GetPrivateProfileStringW(section, key, L"<absent>", value, 512, file.c_str());
    return value;
}

// Paths are taken relative to the copy of the setup medium kept beside the test binaries.
std::wstring MediumFile(const std::wstring& relative) {
    return TestBinDir() + L"\\tests\\oracle-medium\\" + relative;
}

}  // namespace

// --- Paths and command lines ---------------------------------------------------------------

TEST(StandardServerFilesTest, TheToolsLogStampDropsLeadingZerosButKeepsTheYearsTwoDigits) {
    // Each field is written without leading zeros except the year, which keeps two digits. 5 March
    // 2010 09:07:03 becomes 5, 3, 10, 9, 7, 3, joined as 5310973. 1 January 2005 at midnight
    // becomes 1, 1, 05, 0, 0, 0, that is 1105000.
    EXPECT_EQ(ToolLogStamp(Time(2010, 3, 5, 9, 7, 3)), L"5310973");
    EXPECT_EQ(ToolLogStamp(Time(2009, 12, 15, 23, 45, 59)), L"151209234559");
    EXPECT_EQ(ToolLogStamp(Time(2005, 1, 1, 0, 0, 0)), L"1105000");
}

TEST(StandardServerFilesTest, PathsOfTheMediumTheLogFolderAndTheHome) {
    const TStandardServerFiles files = Files();
    const SYSTEMTIME now = Time(2010, 3, 5, 9, 7, 3);
    // The install monitor file and the network assistant's log carry the time stamp, so installs
    // started in different seconds write different files. The uninstall monitor file keeps one
    // fixed name.
    EXPECT_EQ(files.InstallMonitorFile(now), L"C:\\All Users\\NORVIK_SETUP\\MonitorLog5310973.log");
    EXPECT_EQ(files.NetCaLog(now), L"C:\\All Users\\NORVIK_SETUP\\NetCA5310973.log");
    EXPECT_EQ(files.UninstallMonitorFile(), L"C:\\All Users\\NORVIK_SETUP\\ServerUninstallMonitorLog.txt");
    EXPECT_EQ(files.DbcaResponseCopy(), L"C:\\All Users\\NORVIK_SETUP\\DBCA.rsp");
    EXPECT_EQ(files.DbcaOutput(), L"C:\\All Users\\NORVIK_SETUP\\DBCA_OUTPUT.log");
    EXPECT_EQ(files.OuiResponseFile(L"server.rsp"), L"D:\\Setup Media\\Files\\responce\\server.rsp");
    EXPECT_EQ(files.DbcaResponseTemplate(), L"D:\\Setup Media\\files\\responce\\DBCA.rsp");
    EXPECT_EQ(files.DatabaseTemplate(L"NORVIK.dbt"), L"D:\\Setup Media\\files\\templates\\NORVIK.dbt");
    EXPECT_EQ(files.DatabaseTemplateCopy(L"NORVIK.dbt"), L"C:\\oracle\\db_1\\assistants\\dbca\\templates\\NORVIK.dbt");
    EXPECT_EQ(files.DbcaLog(), L"C:\\oracle\\db_1\\cfgtoollogs\\dbca\\norvik\\norvik.log");
    EXPECT_EQ(files.SqlNetOra(), L"C:\\oracle\\db_1\\NETWORK\\ADMIN\\sqlnet.ora");
    EXPECT_EQ(files.NetCaResponseCopy(), L"C:\\oracle\\db_1\\\\NETWORK\\install\\netca.rsp");
    // The listener service is named after the home name and the other two after the SID, in this
    // order.
    EXPECT_THAT(StandardServerServices(L"OraDb10g", L"norvik"),
                ElementsAre(L"OracleOraDb10gTNSListener", L"OracleJobSchedulernorvik", L"OracleServicenorvik"));
}

TEST(StandardServerFilesTest, CommandLinesQuoteTheMediumsProgramsAndFiles) {
    const TStandardServerFiles files = Files();
    // Only the tool's path is quoted, because the setup folder may contain spaces. The arguments
    // after it go to the tool as written.
    EXPECT_EQ(files.DisableNetworkCommand(), L"\"D:\\Setup Media\\files\\utils\\devcon.exe\" disable =net pci\\*");
    EXPECT_EQ(files.EnableNetworkCommand(), L"\"D:\\Setup Media\\files\\utils\\devcon.exe\" enable =net pci\\*");
    // Paths from the setup or log folder are quoted. The home name and the home itself go in
    // unquoted, which is why IsUsableOracleHome below turns away homes that would split or
    // redirect the command line.
    EXPECT_EQ(files.OuiInstallCommand(L"C:\\All Users\\NORVIK_SETUP\\MonitorLog1.log", L"server.rsp"),
              L"\"D:\\Setup Media\\files\\oracle\\database\\setup.exe\" -silent -noconsole -force "
              L"-nontw32FoldersActions -waitforcompletion -monitorFile \"C:\\All Users\\NORVIK_SETUP\\MonitorLog1.log\" "
              L"-responsefile \"D:\\Setup Media\\Files\\responce\\server.rsp\" "
              L"FROM_LOCATION=\"D:\\Setup Media\\files\\oracle\\database\\stage\\products.xml\" "
              L"ORACLE_HOME_NAME=OraDb10g ORACLE_HOME=C:\\oracle\\db_1\\ INSTALL_TYPE=SE ");
    // The deinstall runs the installer copy inside the home, unquoted, and not the medium's
    // installer. The home is also named again inside REMOVE_HOMES, wrapped in quotes and braces.
    EXPECT_EQ(files.OuiDeinstallCommand(),
              L"C:\\oracle\\db_1\\\\oui\\bin\\setup.exe -deinstall -silent -noconsole -force -nontw32FoldersActions "
              L"-waitforcompletion -monitorFile \"C:\\All Users\\NORVIK_SETUP\\ServerUninstallMonitorLog.txt\" "
              L"FROM_LOCATION=\"D:\\Setup Media\\files\\oracle\\database\\stage\\products.xml\" "
              L"ORACLE_HOME_NAME=OraDb10g ORACLE_HOME=C:\\oracle\\db_1\\ \"REMOVE_HOMES={\"C:\\oracle\\db_1\\\"}\" ");
    // The assistant's output is appended with >> to the output file in the log folder. This only
    // works when a command interpreter runs the line and handles the redirection.
    EXPECT_EQ(files.DbcaCommand(), L"C:\\oracle\\db_1\\bin\\dbca.bat -silent -responsefile "
                                   L"\"C:\\All Users\\NORVIK_SETUP\\DBCA.rsp\" >> "
                                   L"\"C:\\All Users\\NORVIK_SETUP\\DBCA_OUTPUT.log\"");
    EXPECT_EQ(files.DbcaWorkDir(), L"C:\\oracle\\db_1\\\\bin\\");
    EXPECT_EQ(files.NetCaCommand(),
              L"C:\\oracle\\db_1\\\\bin\\netca.bat /silent /responsefile C:\\oracle\\db_1\\\\NETWORK\\install\\netca.rsp");
}

TEST(StandardServerFilesTest, AnOracleHomeThatWouldChangeTheCommandLinesIsNotUsable) {
    // Homes are accepted when they are an absolute drive path ending in a backslash, whatever
    // letters they use, Cyrillic included.
    for (const wchar_t* home : {L"C:\\oracle\\db_1\\", L"D:\\ORA\\", L"c:\\НОРВІК\\db\\"})
        EXPECT_TRUE(IsUsableOracleHome(home)) << testing::PrintToString(std::wstring(home));
    // Homes are turned away when they are empty, a bare drive root, relative or UNC. The same goes
    // for homes with spaces or with characters the command interpreter acts on (& | > ^ % and
    // parentheses). So do a quote that would close the argument early and add options of its own,
    // a doubled backslash, and a colon after the drive letter.
    for (const wchar_t* home :
         {L"", L"C:\\", L"oracle\\db_1\\", L"\\\\server\\share\\db\\", L"C:\\Program Files\\Oracle\\",
          L"C:\\a&calc\\", L"C:\\a|b\\", L"C:\\a>b\\", L"C:\\a^b\\", L"C:\\%PATH%\\", L"C:\\ora(1)\\",
          L"C:\\ora\" -deinstall \"\\", L"C:\\ora\\\\db\\", L"C:\\a:b\\"})
        EXPECT_FALSE(IsUsableOracleHome(home)) << testing::PrintToString(std::wstring(home));
}

// --- Response files ------------------------------------------------------------------------

TEST(ServerResponseFilesTest, TheDbcaCopyGetsTheDatabasesValuesAndKeepsTheTemplatesOthers) {
    const TTempFolder temp;
    const std::wstring copy = temp / L"DBCA.rsp";
    // The writer works on a copy, so the template on the medium stays as shipped for later tests.
    ASSERT_TRUE(CopyFileW(MediumFile(L"files\\responce\\DBCA.rsp").c_str(), copy.c_str(), FALSE));
    WriteDbcaResponse(copy, L"NORVIK", L"NORVIK.dbt", L"S3cret");
    // The one database name given is written to both GDBNAME and SID.
    EXPECT_EQ(Ini(copy, L"CREATEDATABASE", L"GDBNAME"), L"NORVIK");
    EXPECT_EQ(Ini(copy, L"CREATEDATABASE", L"SID"), L"NORVIK");
    EXPECT_EQ(Ini(copy, L"CREATEDATABASE", L"TEMPLATENAME"), L"NORVIK.dbt");
    // The same password goes to each of the three accounts' keys.
    for (const wchar_t* key : {L"SYSPASSWORD", L"SYSTEMPASSWORD", L"DBSNMPPASSWORD"})
        EXPECT_EQ(Ini(copy, L"CREATEDATABASE", key), L"S3cret") << testing::PrintToString(std::wstring(key));
    // Keys the writer is not given keep the template's values, in both sections.
    EXPECT_EQ(Ini(copy, L"CREATEDATABASE", L"CHARACTERSET"), L"CL8MSWIN1251");
    EXPECT_EQ(Ini(copy, L"GENERAL", L"OPERATION_TYPE"), L"createDatabase");
}

TEST(ServerResponseFilesTest, TheNetCaCopyGetsTheListenerOnThePortAndTheNamesOfTheSid) {
    const TTempFolder temp;
    const std::wstring copy = temp / L"netca.rsp";
    ASSERT_TRUE(CopyFileW(MediumFile(L"files\\responce\\netca.rsp").c_str(), copy.c_str(), FALSE));
    // The port, 1600, turns up in LISTENER_PROTOCOLS and in both TCP entries of NSN_PROTOCOLS,
    // next to the host name.
    WriteNetCaResponse(copy, L"C:\\logs\\NetCA1.log", 1600, L"NORVIK", L"HOST1");
    EXPECT_EQ(Ini(copy, L"GENERAL", L"LOG_FILE"), L"C:\\logs\\NetCA1.log");
    EXPECT_EQ(Ini(copy, L"oracle.net.ca", L"LISTENER_PROTOCOLS"), L"{\"TCP;1600\"}");
    // The three net service lists are read side by side, one position per entry: the
    // external-procedure entry, the SID's entry and a listener entry named after the SID. Each
    // entry's service and protocol sit at the same position in the lists below.
    EXPECT_EQ(Ini(copy, L"oracle.net.ca", L"NSN_NAMES"), L"{\"EXTPROC_CONNECTION_DATA\",\"NORVIK\",\"LISTENER_NORVIK\"}");
    EXPECT_EQ(Ini(copy, L"oracle.net.ca", L"NSN_SERVICE"), L"{\"PLSExtProc\",\"NORVIK\",\"\"}");
    EXPECT_EQ(Ini(copy, L"oracle.net.ca", L"NSN_PROTOCOLS"),
              L"{\"IPC;EXTPROC\",\"TCP;HOST1;1600\",\"TCP;HOST1;1600\"}");
    // The listener itself keeps the default name, whatever the SID is.
    EXPECT_EQ(Ini(copy, L"oracle.net.ca", L"LISTENER_NAMES"), L"{\"LISTENER\"}");
}

TEST(ServerResponseFilesTest, SqlNetOraIsReplacedWithItsThreeLines) {
    const TTempFolder temp;
    const std::wstring path = temp / L"home\\NETWORK\\ADMIN\\sqlnet.ora";
    ForceDirectories(ExtractFileDir(path));
    // The old content holds a setting the new file changes, plus an extra line. Neither may
    // survive the write.
    WriteBytes(path, "SQLNET.AUTHENTICATION_SERVICES=(NONE)\r\nold line\r\n");
    WriteSqlNetOra(path);
    // The whole file is replaced with CRLF-ended lines rather than editing keys in place.
    EXPECT_EQ(ReadBytes(path), "# Generated by NORVIK Setup\r\nSQLNET.AUTHENTICATION_SERVICES=(NTS)\r\n"
                               "NAMES.DIRECTORY_PATH=(TNSNAMES,EZCONNECT)\r\n");
}

// --- The tools' logs -----------------------------------------------------------------------

class OracleToolLogsTest : public testing::Test {
protected:
    // Writes raw bytes under the temporary folder, creating any subfolders in the name first.
    // Returns the full path to hand to the function under test.
    std::wstring Write(const std::wstring& name, const std::string& text) {
        const std::wstring path = FTemp / name;
        ForceDirectories(ExtractFileDir(path));
        WriteBytes(path, text);
        return path;
    }
    // Keeps only the low byte of each wide character, so a temp path can be written into a
    // single-byte log file.
    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    TTempFolder FTemp;
};

TEST_F(OracleToolLogsTest, TheMonitorFileNamesTheLogsALaterLineWinning) {
    // A monitor file that cannot be read gives no result at all, rather than empty names.
    EXPECT_FALSE(ReadOuiMonitorFile(FTemp / L"missing.log", FTemp / L"nowhere\\").has_value());

    const std::wstring silent = Write(L"silent.log", "The installation of Oracle Database 10g was successful.\r\n");
    // silentlog appears twice and the second value is the one kept. outlog comes after
    // installactionslog and takes the actions log's place, as the expectations below show.
    const std::wstring monitor =
        Write(L"monitor.log", "silentlog=C:\\first.log\r\ninstallactionslog=C:\\actions1.log\r\nsilentlog=" +
                                  Narrow(silent) + "\r\noutlog=C:\\out.log\r\n");
    // The installer's log folder passed here does not exist, so the names stay exactly as the
    // monitor file gives them.
    const std::optional<TOuiLogs> logs = ReadOuiMonitorFile(monitor, FTemp / L"nowhere\\");
    ASSERT_TRUE(logs.has_value());
    EXPECT_EQ(logs->SilentLog, silent);
    EXPECT_EQ(logs->ActionsLog, L"C:\\out.log");
    EXPECT_TRUE(IsOuiLogSuccessful(logs->SilentLog));
}

TEST_F(OracleToolLogsTest, WithoutTheSilentLogBothAreLookedForInTheInstallersLogFolderByTheirStamp) {
    const std::wstring folder = FTemp / L"Inventory\\logs\\";
    ForceDirectories(folder);
    // Only the actions log is named. The part of its name after installActions, here
    // 2010-03-05_09-07-03AM.log, is the stamp both logs share.
    const std::wstring monitor =
        Write(L"monitor.log", "installactionslog=C:\\elsewhere\\installActions2010-03-05_09-07-03AM.log\r\n");
    const std::optional<TOuiLogs> logs = ReadOuiMonitorFile(monitor, folder);
    ASSERT_TRUE(logs.has_value());
    // With the folder present, the silent log is built as silentInstall plus that stamp. The
    // actions log is moved into the same folder.
    EXPECT_EQ(logs->SilentLog, folder + L"silentInstall2010-03-05_09-07-03AM.log");
    EXPECT_EQ(logs->ActionsLog, folder + L"installActions2010-03-05_09-07-03AM.log");
    // Without that folder the names stay as the monitor file gives them.
    EXPECT_EQ(ReadOuiMonitorFile(monitor, FTemp / L"nowhere\\")->ActionsLog,
              L"C:\\elsewhere\\installActions2010-03-05_09-07-03AM.log");
}

TEST_F(OracleToolLogsTest, OnlyALineSayingWasSuccessfulMakesTheInstallersLogASuccess) {
    // A success line counts wherever it appears, not only as the last line. A deinstallation log
    // matches as well as an installation log.
    EXPECT_TRUE(IsOuiLogSuccessful(Write(L"a.log", "line\r\nThe deinstallation of X was successful.\r\n")));
    // "was not successful" does not count, even though it ends in the same words.
    EXPECT_FALSE(IsOuiLogSuccessful(Write(L"b.log", "The installation of X was not successful.\r\nPlease check\r\n")));
    // A log that is missing is judged a failure, not reported as an error.
    EXPECT_FALSE(IsOuiLogSuccessful(FTemp / L"missing.log"));
}

TEST_F(OracleToolLogsTest, TheDbcaLogMustEndWithTheSummaryOfTheConfiguredSid) {
    // The completion line is followed by the two summary lines for the SID, and nothing comes
    // after them.
    const std::string complete = "Copying database files\r\nDatabase creation complete. For details check:\r\n"
                                 " C:\\oracle\\admin\\orcl\r\nGlobal Database Name:orcl\r\nSystem Identifier(SID):orcl\r\n";
    EXPECT_TRUE(IsDbcaLogComplete(Write(L"ok.log", complete), L"orcl"));
    // The SID comparison is case-sensitive.
    EXPECT_FALSE(IsDbcaLogComplete(Write(L"case.log", complete), L"ORCL"));
    // The SID must match exactly: "orc" is a prefix of the logged SID and still fails.
    EXPECT_FALSE(IsDbcaLogComplete(Write(L"longer.log", complete), L"orc"));
    EXPECT_FALSE(IsDbcaLogComplete(
        Write(L"failed.log", "Copying database files\r\nORA-01034: ORACLE not available\r\nDatabase creation failed.\r\n"),
        L"orcl"));
    // The two summary lines alone, without the completion line before them, are not enough.
    EXPECT_FALSE(IsDbcaLogComplete(
        Write(L"short.log", "Global Database Name:orcl\r\nSystem Identifier(SID):orcl\r\n"), L"orcl"));
    // One more line after the summary means the log does not end with it.
    EXPECT_FALSE(IsDbcaLogComplete(Write(L"more.log", complete + "Warning\r\n"), L"orcl"));
    // A missing log counts as incomplete.
    EXPECT_FALSE(IsDbcaLogComplete(FTemp / L"missing.log", L"orcl"));
}

// --- The installer's processes ---------------------------------------------------------------

namespace {

// A real process under one of the installer's names: the sleeper copied as that program.
class TInstallerProcess {
public:
    // Copies the sleeper under the given name, so the running image carries the installer's name,
    // then starts it from that path.
    TInstallerProcess(const TTempFolder& temp, const std::wstring& name) {
        const std::wstring path = temp / name;
        CopyFileW((TestBinDir() + L"\\tests\\fixture_sleeper.exe").c_str(), path.c_str(), FALSE);
        FProcess.emplace(path);
    }
    TChildProcess& Process() { return *FProcess; }

private:
    // Stays empty until the constructor body starts the process, because the copy has to exist
    // first.
    std::optional<TChildProcess> FProcess;
};

// The clock of a long install: each look at the time finds it a minute later.
class TMinuteClock : public IClock {
public:
    // Adds one minute per earlier call to a fixed start. One minute is 600,000,000 FILETIME ticks
    // of 100 ns. The first call returns 09:00:00, the second 09:01:00, the third 09:02:00, and so
    // on.
    SYSTEMTIME Now() override {
        FILETIME file;
        SystemTimeToFileTime(&FStart, &file);
        ULARGE_INTEGER ticks;
        ticks.LowPart = file.dwLowDateTime;
        ticks.HighPart = file.dwHighDateTime;
        ticks.QuadPart += FMinutes++ * 600000000ULL;
        file.dwLowDateTime = ticks.LowPart;
        file.dwHighDateTime = ticks.HighPart;
        SYSTEMTIME now;
        FileTimeToSystemTime(&file, &now);
        return now;
    }
    // Pauses take no real time, so a long install passes in moments. Only calls to Now move this
    // clock forward.
    void Sleep(DWORD) override {}
    // The tick counter stays on the real system clock, independent of the minutes above.
    ULONGLONG TickCount() override { return GetTickCount(); }
    // The minutes passed when the time was last looked at.
    ULONGLONG Minutes() const { return FMinutes - 1; }

private:
    // Start of the simulated install.
    SYSTEMTIME FStart = Time(2010, 3, 5, 9, 0, 0);
    // Counts the calls to Now made so far. Minutes() reports this count less one, the offset of
    // the latest call.
    ULONGLONG FMinutes = 0;
};

// Any error, warning or notice fails the running test, since none is expected in these scenarios.
class TAnsweringPrompt : public IUserPrompt {
public:
    void ReportError(const std::wstring& text) override { ADD_FAILURE() << "error: " << testing::PrintToString(text); }
    void Warn(const std::wstring& text) override { ADD_FAILURE() << "warning: " << testing::PrintToString(text); }
    void Inform(const std::wstring& text) override { ADD_FAILURE() << "notice: " << testing::PrintToString(text); }
    // Records each question and the clock's minute at that moment. Answers "No" while the count of
    // questions is at most NoAnswers, then "Yes". With NoAnswers 2, questions one and two get "No"
    // and the third gets the first "Yes".
    bool ConfirmWarning(const std::wstring& text) override {
        Questions.push_back(text);
        // With no clock attached, the minute is recorded as zero.
        AskedAt.push_back(Clock ? Clock->Minutes() : 0);
        return Questions.size() > NoAnswers;
    }
    // Three-way questions are recorded and all get the same Answer, Cancel unless a test sets
    // another.
    TPromptAnswer AskYesNoCancel(const std::wstring& text) override {
        Questions.push_back(text);
        return Answer;
    }

    size_t NoAnswers = 0;  // the questions answered "No" before a "Yes"
    TPromptAnswer Answer = TPromptAnswer::Cancel;
    TMinuteClock* Clock = nullptr;
    std::vector<std::wstring> Questions;
    std::vector<ULONGLONG> AskedAt;
};

}  // namespace

TEST(OuiProcessesTest, AJavaProgramCountsAsTheInstallerAndIsEndedWithIt) {
    const TTempFolder temp;
    // With no process of the installer's names running, nothing is found and KillOui reports that
    // it ended nothing.
    EXPECT_FALSE(IsOuiRunning());
    EXPECT_FALSE(KillOui());
    // The upper-case name still counts, so the test expects names to be matched without regard to
    // case.
    TInstallerProcess java(temp, L"JAVAW.EXE");
    EXPECT_TRUE(IsOuiRunning());
    TInstallerProcess installer(temp, L"oui.exe");
    // One call ends both the java program and the installer.
    EXPECT_TRUE(KillOui());
    EXPECT_TRUE(java.Process().WaitForExit(10000).has_value());
    EXPECT_TRUE(installer.Process().WaitForExit(10000).has_value());
    EXPECT_FALSE(IsOuiRunning());
}

TEST(OuiWatchTest, AHungInstallerIsAskedAboutAfterTwentyMinutesThenEveryFiveUntilTheUserEndsIt) {
    const TTempFolder temp;
    TInstallerProcess installer(temp, L"oui.exe");
    TMinuteClock clock;
    // The watch takes its time from the minute clock until the reset after Wait, so later tests
    // use the system clock again.
    SetClock(&clock);
    TRecordingUI ui;
    // The percent starts at 15, and the test expects it to read 45, the value passed to Wait, once
    // the watch ends.
    ui.Percent = 15;
    TAnsweringPrompt prompt;
    // Two "No" answers and then a "Yes", so the watch asks three times and then ends the
    // installer.
    prompt.NoAnswers = 2;
    prompt.Clock = &clock;
    std::vector<std::wstring> notes;
    // Wait returns only when the installer's processes are gone. The notes arrive through the
    // callback in the order they are written.
    TOuiWatch(ui, prompt, [&](const std::wstring& note) { notes.push_back(note); }).Wait(45);
    SetClock(nullptr);

    // Only the final "Yes" ends the sleeper. It runs until then.
    EXPECT_TRUE(installer.Process().WaitForExit(10000).has_value());
    ASSERT_EQ(prompt.Questions.size(), 3u);
    EXPECT_EQ(prompt.Questions[0],
              L"Процесс інсталяції триває неочікувано довго.\r\nВи бажаєте завершити процесс без коректного "
              L"завершення інсталяції?\r\n\r\nТак - завершити встановлення сервера прямо зараз\r\nНі - зачекати ще 5 хвилин");
    // The first question once more than 20 minutes have passed, then more than 5 minutes after each "No".
    ASSERT_EQ(prompt.AskedAt.size(), 3u);
    // Each call to Now moves the clock a full minute, so the minute of each question depends on
    // how often the watch reads the clock per round. The bounds allow up to three such extra
    // minutes.
    EXPECT_GT(prompt.AskedAt[0], 20u);
    EXPECT_LE(prompt.AskedAt[0], 23u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_GT(prompt.AskedAt[i] - prompt.AskedAt[i - 1], 5u);
        EXPECT_LE(prompt.AskedAt[i] - prompt.AskedAt[i - 1], 8u);
    }
    // One note for each "No", then one before the installer is ended and one after.
    EXPECT_THAT(notes, ElementsAre(L"ОУИ работает больше 15 минут.Пользователь захотел отсрочить.",
                                   L"ОУИ работает больше 15 минут.Пользователь захотел отсрочить.",
                                   L"ОУИ работает больше 15 минут. Пробуем выключить.", L"Всё плохо, но оуи выключили"));
    EXPECT_EQ(ui.Percent, 45);
}

TEST(OuiWatchTest, TheWatchEndsWhenTheInstallerEndsWithoutAQuestion) {
    const TTempFolder temp;
    const std::wstring path = temp / L"javaw.exe";
    // A sleeper under the java program's name; the argument below makes it exit on its own.
    CopyFileW((TestBinDir() + L"\\tests\\fixture_sleeper.exe").c_str(), path.c_str(), FALSE);
    TRecordingUI ui;
    TAnsweringPrompt prompt;
    std::vector<std::wstring> notes;
    // javaw.exe sleeps two seconds: the watch on the system's clock waits that long, and no more.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // sleep:2000 is passed to the sleeper so the process lasts about two seconds.
    std::wstring commandLine = L"\"" + path + L"\" sleep:2000";
    ASSERT_TRUE(
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    const ULONGLONG started = GetTickCount();
    TOuiWatch(ui, prompt, [&](const std::wstring& note) { notes.push_back(note); }).Wait(45);
    const ULONGLONG waited = GetTickCount() - started;
    // A zero-length wait shows the process had already finished when Wait returned.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    // The lower bound shows the watch waited for the process rather than returning at once. The
    // upper bound shows it noticed the end within a few seconds.
    EXPECT_GE(waited, 1500u);
    EXPECT_LT(waited, 10000u);
    // Real time never reaches the point where the watch asks, so there are no questions and no
    // notes.
    EXPECT_THAT(prompt.Questions, IsEmpty());
    EXPECT_THAT(notes, IsEmpty());
    // The percent is still set to the value passed to Wait when the installer ends by itself.
    EXPECT_EQ(ui.Percent, 45);
}

// --- DHCP ----------------------------------------------------------------------------------

namespace {

// One call to the command runner: the command, the number passed with it and the caption.
// Defaulted equality lets ElementsAre compare whole records.
struct TRun {
    std::wstring CmdLine;
    int Target;
    std::wstring Caption;
    bool operator==(const TRun&) const = default;
};
// googletest finds this PrintTo through argument-dependent lookup and uses it in failure messages
// about TRun values.
void PrintTo(const TRun& run, std::ostream* out) {
    *out << testing::PrintToString(run.CmdLine) << " " << run.Target << " " << testing::PrintToString(run.Caption);
}

// One row of the table: whether DHCP is reported and the answer given, then whether a question,
// going on with the install and a disabled network are expected.
struct TDhcpCase {
    bool Dhcp;
    TPromptAnswer Answer;
    bool Asked, GoesOn, Disabled;
};

const wchar_t* const DhcpQuestion =
    L"В системі виявлено використання DHCP.\r\nЗа подробицями звертайтесь до документу:\r\n"
    L"Oracle® Database Installation Guide\r\n10g Release 2 (10.2) for Microsoft Windows (32-Bit)\r\n"
    L"Part Number B14316-01\r\n\r\nВи бажаєте щоб, на час встановлення сервера, ПК було від'єднано "
    L"від мережі?\r\n\"Так\" - автоматичне від'єднання від мережі та продовження встановлення\r\n"
    L"\"Ні\" - продовжити встановлення без відключення мережевого інтерфейсу\r\n"
    L"\"Відміна\" - припинити встановлення сервера\r\n";

}  // namespace

TEST(DhcpNetworkGuardTest, TheAnswerDecidesWhetherTheNetworkGoesOffAndTheInstallGoesOn) {
    // Without DHCP nothing is asked, although the answer would be Yes. Yes disables the network
    // and goes on. No goes on with the network left on. Cancel stops the install without touching
    // the network.
    const TDhcpCase cases[] = {
        {false, TPromptAnswer::Yes, false, true, false},
        {true, TPromptAnswer::Yes, true, true, true},
        {true, TPromptAnswer::No, true, true, false},
        {true, TPromptAnswer::Cancel, true, false, false},
    };
    for (const TDhcpCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "DHCP " << c.Dhcp << ", answer " << static_cast<int>(c.Answer));
        // Lives only for this row, so DHCP is reported as the row says.
        const TDhcpFacts facts(c.Dhcp);
        TAnsweringPrompt prompt;
        prompt.Answer = c.Answer;
        std::vector<TRun> runs;
        {
            // Instead of starting anything, the runner records each call and returns 0 as the exit
            // code.
            TDhcpNetworkGuard guard(L"devcon disable", L"devcon enable",
                                    [&](const std::wstring& cmd, int target, const std::wstring& caption) {
                                        runs.push_back({cmd, target, caption});
                                        return 0;
                                    });
            EXPECT_EQ(guard.Check(prompt), c.GoesOn);
            EXPECT_EQ(guard.NetworkDisabled(), c.Disabled);
            // Inside the scope only the disabling run can have happened.
            EXPECT_EQ(runs.size(), c.Disabled ? 1u : 0u);
        }
        if (c.Asked)
            EXPECT_THAT(prompt.Questions, ElementsAre(DhcpQuestion));
        else
            EXPECT_THAT(prompt.Questions, IsEmpty());
        // After the guard's scope ends, the enabling run with 85 follows the disabling run with
        // 10. Enabling therefore happens when the guard ends, and only if it disabled the network.
        if (c.Disabled)
            EXPECT_THAT(runs, ElementsAre(TRun{L"devcon disable", 10, L"Відключення мережевого з'єднання"},
                                          TRun{L"devcon enable", 85, L"Відновлення мережевого з'єднання"}));
        else
            EXPECT_THAT(runs, IsEmpty());
    }
}

TEST(DhcpNetworkGuardTest, TheNetworkIsSwitchedOnOnceAlsoWhenTheInstallFailsWithAnException) {
    const TDhcpFacts facts(true);
    TAnsweringPrompt prompt;
    prompt.Answer = TPromptAnswer::Yes;
    std::vector<std::wstring> runs;
    // This runner returns 1 for each command; the guard still runs "on" after "off".
    const auto run = [&](const std::wstring& cmd, int, const std::wstring&) {
        runs.push_back(cmd);
        return 1;
    };
    // The exception leaves the scope while the network is off, and the network comes back on as
    // the guard is destroyed during unwinding.
    EXPECT_THROW(
        {
            TDhcpNetworkGuard guard(L"off", L"on", run);
            guard.Check(prompt);
            throw std::runtime_error("the installer failed");
        },
        std::runtime_error);
    EXPECT_THAT(runs, ElementsAre(L"off", L"on"));
    runs.clear();
    {
        // An explicit EnableNetwork before the scope ends is remembered, so the guard's end does
        // not run "on" a second time.
        TDhcpNetworkGuard guard(L"off", L"on", run);
        guard.Check(prompt);
        guard.EnableNetwork();
    }
    // In both cases there is exactly one "off" and one "on".
    EXPECT_THAT(runs, ElementsAre(L"off", L"on"));
}

// --- The stand-ins of Oracle's tools, run as the install runs them ---------------------------

namespace {

class OracleToolStandInsTest : public testing::Test {
protected:
    OracleToolStandInsTest() {
        // Each test works on its own copy of the medium under the temporary folder.
        EXPECT_TRUE(CopyFolder(TestBinDir() + L"\\tests\\oracle-medium", FTemp / L"Medium"));
        // Points the variable at the temp folder, where the test below expects the registry's
        // inventory location to lead.
        SetEnvironmentVariableW(L"NORVIK_ORACLE_INVENTORY", (FTemp / L"Inventory").c_str());
    }
    ~OracleToolStandInsTest() override {
        KillOui();
        RemoveServiceIfPresent(L"OracleServiceNORVIK");
        SetEnvironmentVariableW(L"NORVIK_ORACLE_INVENTORY", nullptr);
    }

    TStandardServerFiles Files() const {
        // The same layout as the file-level Files(), but placed under the temporary folder and
        // with an upper-case SID. The service, log and journal checks below expect that SID.
        return TStandardServerFiles({.SetupDir = FTemp / L"Medium\\",
                                     .LogFolder = FTemp / L"Logs\\",
                                     .OracleHome = FTemp / L"ora\\db_1\\",
                                     .HomeName = L"OraDb10g",
                                     .Sid = L"NORVIK"});
    }
    // Runs the command as the install does and waits for the installer's processes.
    int Run(const std::wstring& cmdLine, const std::wstring& workDir = {}) {
        // The captured output is ignored by the empty callback. The exit code is only that of the
        // program started directly.
        const int exitCode = RunProcessCaptured(cmdLine, workDir, [] {}).ExitCode;
        // Setup can return while the installer it started is still running, so the watch waits for
        // the installer's processes and keeps the current percent.
        TOuiWatch(FUI, FPrompt, [](const std::wstring&) {}).Wait(FUI.Percent);
        return exitCode;
    }
    std::optional<TOuiLogs> Install(const SYSTEMTIME& now) {
        // The log folder must exist before the installer writes its monitor file there.
        ForceDirectories(Files().Places().LogFolder);
        EXPECT_EQ(Run(Files().OuiInstallCommand(Files().InstallMonitorFile(now), L"server.rsp")), 0);
        // Reads the monitor file with the same stamp used in the command line, so both refer to
        // one file.
        return ReadOuiMonitorFile(Files().InstallMonitorFile(now), FTemp / L"nowhere\\");
    }

    // Members are destroyed in reverse order after the fixture's destructor body has run, so the
    // registry sandbox is the last to go.
    TRegistrySandbox FRegistry;
    TTempFolder FTemp;
    TOracleStandIn FServer;
    TRecordingUI FUI;
    TAnsweringPrompt FPrompt;
};

}  // namespace

TEST_F(OracleToolStandInsTest, TheInstallerLaysOutTheHomeTheAssistantsCreateTheDatabaseAndTheListener) {
    const TStandardServerFiles files = Files();
    const std::wstring home = files.Places().OracleHome;
    const SYSTEMTIME now = Time(2010, 3, 5, 9, 7, 3);
    const std::optional<TOuiLogs> logs = Install(now);
    ASSERT_TRUE(logs.has_value());
    EXPECT_TRUE(IsOuiLogSuccessful(logs->SilentLog));
    EXPECT_TRUE(FileExists(home + L"bin\\dbca.bat"));
    EXPECT_TRUE(FileExists(home + L"oui\\bin\\setup.exe"));
    // The inventory is written under the parent key and the home under a key named after the home
    // name, both without a trailing backslash.
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE", L"inst_loc"), FTemp / L"Inventory");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE\\KEY_OraDb10g", L"ORACLE_HOME"),
              FTemp / L"ora\\db_1");
    ASSERT_FALSE(FServer.Journal().empty());
    // The journal's first entry is the installer's arguments. substr skips the opening quote, the
    // setup path, the closing quote and the space: the path's length plus 3.
    EXPECT_EQ(FServer.Journal().front(), L"OUI\t" + files.OuiInstallCommand(files.InstallMonitorFile(now), L"server.rsp")
                                                        .substr(files.MediumInstaller().size() + 3));

    // The database, from the response copy and the template in the home.
    ASSERT_TRUE(CopyFileW(files.DbcaResponseTemplate().c_str(), files.DbcaResponseCopy().c_str(), FALSE));
    // The assistant looks for the template in the home's template folder, which may not exist yet.
    ForceDirectories(ExtractFileDir(files.DatabaseTemplateCopy(L"NORVIK.dbt")));
    ASSERT_TRUE(CopyFileW(files.DatabaseTemplate(L"NORVIK.dbt").c_str(),
                          files.DatabaseTemplateCopy(L"NORVIK.dbt").c_str(), FALSE));
    WriteDbcaResponse(files.DbcaResponseCopy(), L"NORVIK", L"NORVIK.dbt", L"S3cret");
    // The assistant runs from the home's bin folder, as the install runs it.
    EXPECT_EQ(Run(files.DbcaCommand(), files.DbcaWorkDir()), 0);
    EXPECT_TRUE(IsDbcaLogComplete(files.DbcaLog(), L"NORVIK"));
    EXPECT_THAT(ReadBytes(files.DbcaOutput()), testing::HasSubstr("100% complete"));
    // The password written into the response copy must not reach the assistant's output file.
    EXPECT_THAT(ReadBytes(files.DbcaOutput()), testing::Not(testing::HasSubstr("S3cret")));
    // Connecting as SYS with the new password is expected to succeed against the created database.
    EXPECT_NO_THROW(TOracleSession(L"SYS", L"S3cret", L"", true));
    EXPECT_TRUE(IsServiceRunning(L"OracleServiceNORVIK"));

    // The listener on another port.
    ForceDirectories(ExtractFileDir(files.NetCaResponseCopy()));
    ASSERT_TRUE(CopyFileW(files.NetCaResponseTemplate().c_str(), files.NetCaResponseCopy().c_str(), FALSE));
    WriteNetCaResponse(files.NetCaResponseCopy(), files.NetCaLog(now), 1600, L"NORVIK", L"HOST1");
    EXPECT_EQ(Run(files.NetCaCommand()), 0);
    // The port from the response copy is expected in listener.ora.
    EXPECT_THAT(ReadBytes(home + L"NETWORK\\ADMIN\\listener.ora"), testing::HasSubstr("(PORT = 1600)"));
    EXPECT_THAT(ReadBytes(files.NetCaLog(now)), testing::HasSubstr("successful"));

    // And the deinstall through the home's installer takes the home and its key.
    EXPECT_EQ(Run(files.OuiDeinstallCommand()), 0);
    const std::optional<TOuiLogs> removal = ReadOuiMonitorFile(files.UninstallMonitorFile(), FTemp / L"nowhere\\");
    ASSERT_TRUE(removal.has_value());
    EXPECT_TRUE(IsOuiLogSuccessful(removal->SilentLog));
    EXPECT_FALSE(DirectoryExists(home));
    EXPECT_FALSE(ServiceExists(L"OracleServiceNORVIK"));
    // Only the home's own key is removed; the parent key holding the inventory stays.
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE\\KEY_OraDb10g"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE"));
    // The journal records each assistant by its name and its argument text.
    EXPECT_THAT(FServer.Journal(), testing::Contains(testing::StartsWith(L"DBCA\t-silent -responsefile ")));
    EXPECT_THAT(FServer.Journal(), testing::Contains(testing::StartsWith(L"NETCA\t/silent /responsefile ")));
}

TEST_F(OracleToolStandInsTest, ChosenFailuresShowInTheLogsAndExitCodes) {
    const TStandardServerFiles files = Files();
    FServer.ChooseOutcome(L"oui", L"fail");
    std::optional<TOuiLogs> logs = Install(Time(2010, 3, 5, 9, 7, 3));
    ASSERT_TRUE(logs.has_value());
    EXPECT_FALSE(IsOuiLogSuccessful(logs->SilentLog));
    // A failed install leaves a severe entry in the actions log and no home behind.
    EXPECT_THAT(ReadBytes(logs->ActionsLog), testing::HasSubstr("SEVERE"));
    EXPECT_FALSE(DirectoryExists(files.Places().OracleHome));

    // A setup program that fails to start the installer leaves no monitor file.
    FServer.ChooseOutcome(L"oui", L"exit");
    ForceDirectories(files.Places().LogFolder);
    // Setup returns 1, and no monitor file is written, so ReadOuiMonitorFile would find nothing.
    EXPECT_EQ(Run(files.OuiInstallCommand(files.InstallMonitorFile(Time(2010, 3, 5, 9, 7, 4)), L"server.rsp")), 1);
    EXPECT_FALSE(FileExists(files.InstallMonitorFile(Time(2010, 3, 5, 9, 7, 4))));

    // A missing response file fails the installation.
    FServer.ChooseOutcome(L"oui", L"");
    ForceDirectories(files.Places().LogFolder);
    // Each step uses the next second, giving stamps 5310973, 5310974 and 5310975 and a separate
    // monitor file for each.
    const SYSTEMTIME later = Time(2010, 3, 5, 9, 7, 5);
    // The exit code is not checked here; the logs decide the result.
    Run(files.OuiInstallCommand(files.InstallMonitorFile(later), L"missing.rsp"));
    logs = ReadOuiMonitorFile(files.InstallMonitorFile(later), FTemp / L"nowhere\\");
    ASSERT_TRUE(logs.has_value());
    EXPECT_FALSE(IsOuiLogSuccessful(logs->SilentLog));
}
