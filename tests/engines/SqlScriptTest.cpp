// SQL scripts run by an install operation against the stand-in Oracle server: the log-on (SYSDBA
// for SYS in any letter case), substitution variables, an entry per command and per error, the
// secrets kept out of the log, and a failed log-on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "OracleStandIn.h"
#include "engines/CustomInstall.h"
#include "util/Text.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// An operation whose install runs the script the test gives.
class TSqlInstall : public TCustomInstall {
public:
    // Exists only to expose RunSqlScript; the operation type and name are given to the base and
    // used by nothing in these tests.
    TSqlInstall() : TCustomInstall(otFirstARM, L"TSqlInstall") {}
    // Reports no files in use.
    bool IsUsingFiles(const std::wstring&, std::vector<TModuleUse>&) override { return false; }

    using TCustomInstall::RunSqlScript;

protected:
    // Installing and removing do nothing, because the tests call RunSqlScript directly.
    bool DoInstall() override { return true; }
    bool DoUninstall() override { return true; }
};

class SqlScriptTest : public TEngineFixture {
protected:
    // Loads a configuration with one program component before the operation is created, and starts
    // the progress bar at 10, which the first progress call of the first test expects.
    SqlScriptTest() {
        TConfigText config;
        config.Tree = L"<Node Components=\"TArm1Props\"/>";
        config.Components =
            ArmElement(L"Arm1Props", L"Програма", L"App", Attribute(L"DefaultInstallPath", FTemp / L"App"));
        Load(config);
        FInstall = std::make_unique<TSqlInstall>();
        UI.Percent = 10;
    }

    // RunSqlScript writes its OracleCommand and ExecuteSQL entries under the last operation's log
    // entry.
    const TNodeList& Entry() const { return LastOperationEntry(); }
    // The raw bytes of the log file, searched for secrets that must not appear in it.
    std::string LogFile() const { return ReadBytes(GetInstallerCore().GetInstallManager().GetLogFileName()); }

    TOracleStandIn FServer;
    std::unique_ptr<TSqlInstall> FInstall;
};

TEST_F(SqlScriptTest, EachCommandIsLoggedUnderTheUserWithItsVariablesAndSecretsMasked) {
    // One comment line, then two commands that use the substitution variables &1 and &2.
    const std::wstring script =
        L"-- the scheme's owner\r\ncreate user &1 identified by &2;\r\ngrant connect to &1;\r\n";
    // The first variable is &1. The second is &2 and is marked secret, so it is masked in the log
    // but sent to the server unchanged. The caption, the target percent 40 and the log-on password
    // follow.
    EXPECT_TRUE(FInstall->RunSqlScript(script, L"sys", {{L"SCHEME1"}, {L"Таємниця", true}}, L"Створення схеми", 40,
                                       L"manager"));
    EXPECT_FALSE(FInstall->HasSqlErrors());
    EXPECT_TRUE(FServer.HasUser(L"SCHEME1")) << "sys, in lower case, logged on as SYSDBA";
    // The server received the user as SYS, the comment line dropped, each command without its
    // final semicolon, and the secret itself.
    EXPECT_THAT(FServer.Journal(),
                ElementsAre(L"SYS\tcreate user SCHEME1 identified by Таємниця", L"SYS\tgrant connect to SCHEME1"));

    // One OracleCommand entry per command that ran; the comment line produces none.
    EXPECT_THAT(ChildNames(Entry()), ElementsAre(L"OracleCommand", L"OracleCommand"));
    const TNodeList& first = Entry().Items(0);
    // The entry keeps the user as the caller wrote it, lower case, while the journal shows SYS.
    EXPECT_EQ(first.GetValue(), L"sys");
    EXPECT_EQ(first.Attributes().at(0).first, L"TIME");
    EXPECT_THAT(ChildNames(first), ElementsAre(L"SQL"));
    // The secret &2 is logged as six asterisks, while the plain &1 appears as SCHEME1.
    EXPECT_EQ(Child(first, L"SQL").GetValue(), L"create user SCHEME1 identified by ******");
    EXPECT_EQ(Child(Entry().Items(1), L"SQL").GetValue(), L"grant connect to SCHEME1");
    const std::string log = LogFile();
    // The log is searched for the UTF-8 form of the secret and for the log-on password.
    EXPECT_THAT(log, Not(HasSubstr(EncodeText(L"Таємниця", CP_UTF8))));
    EXPECT_THAT(log, Not(HasSubstr("manager")));

    // The caption first, the bar at the target at the end.
    EXPECT_EQ(UI.Calls.front(), (TProgressCall{10, L"Створення схеми"}));
    // The bar ends at the target 40.
    EXPECT_EQ(UI.Calls.back().Percent, 40);
}

TEST_F(SqlScriptTest, AFailedCommandIsLoggedWithOraclesMessageAndTheScriptGoesOn) {
    // The statement that contains "quota" fails with ORA-01950, as the ERROR entry below shows.
    FServer.FailStatements(1950, L"quota");
    // The PL/SQL block is closed by the "/" line and runs as one command that keeps its inner
    // semicolons and "end;".
    const std::wstring script =
        L"alter user system quota unlimited on users;\r\nbegin\r\n  null;\r\nend;\r\n/\r\ndrop user nobody "
        L"cascade;\r\n";
    // The result is false because a command failed, yet every later command still runs.
    EXPECT_FALSE(FInstall->RunSqlScript(script, L"SYS", {}, L"", 60, L"manager"));
    EXPECT_TRUE(FInstall->HasSqlErrors());
    EXPECT_THAT(ChildNames(Entry()), ElementsAre(L"OracleCommandERROR", L"OracleCommand", L"OracleCommand",
                                                 L"OracleCommandERROR", L"OracleCommand"));
    const TNodeList& failed = Entry().Items(0);
    EXPECT_EQ(failed.GetValue(), L"SYS");
    EXPECT_THAT(ChildNames(failed), ElementsAre(L"SQL", L"ERROR"));
    EXPECT_EQ(Child(failed, L"SQL").GetValue(), L"alter user system quota unlimited on users");
    EXPECT_EQ(Child(failed, L"ERROR").GetValue(), L"ORA-01950: error chosen by the test");
    EXPECT_EQ(Child(Entry().Items(2), L"SQL").GetValue(), L"begin\r\n  null;\r\nend;");
    // Dropping a missing user fails with the server's own ORA-01918, not with an error chosen by
    // the test.
    EXPECT_EQ(Child(Entry().Items(3), L"ERROR").GetValue(), L"ORA-01918: user 'NOBODY' does not exist");
    // Three statements reached the server: the alter, the block and the drop, failed ones
    // included.
    EXPECT_EQ(FServer.Journal().size(), 3u);
    // The flag stays once set.
    EXPECT_TRUE(FInstall->RunSqlScript(L"select 1 from dual;", L"sys", {}, L"", 70, L"manager"));
    EXPECT_TRUE(FInstall->HasSqlErrors());
}

TEST_F(SqlScriptTest, AFailedLogOnIsLoggedOnceAndRunsNothing) {
    // A second user that the scheme1 case logs on as with a wrong password.
    FServer.AddUser(L"SCHEME1", L"s1", false);
    const struct {
        std::wstring User, Password;
        bool Down;
        std::wstring Logged;
    } cases[] = {
        {L"sys", L"wrong", false, L"EOracleError: ORA-01017: invalid username/password; logon denied"},
        {L"scheme1", L"wrong", false, L"EOracleError: ORA-01017: invalid username/password; logon denied"},
        {L"sys", L"manager", true, L"EOracleError: ORA-12541: TNS:no listener"},
    };
    for (const auto& c : cases) {
        // Only the last case takes the server down, so the earlier cases reach it.
        if (c.Down) FServer.SetDown(12541);
        // Clears the recorded progress calls, so each case checks only its own last call.
        UI.Calls.clear();
        EXPECT_FALSE(FInstall->RunSqlScript(L"create user x identified by y;", c.User, {}, L"Схема", 50, c.Password));
        // Even a failed log-on leaves the bar at the target.
        EXPECT_EQ(UI.Calls.back().Percent, 50);
    }
    // Each failed log-on leaves one ExecuteSQL entry that holds the exception class and its
    // message.
    ASSERT_THAT(ChildNames(Entry()), ElementsAre(L"ExecuteSQL", L"ExecuteSQL", L"ExecuteSQL"));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Entry().Items(i).GetValue(), cases[i].Logged);
    // Log-on failures do not set the SQL error flag.
    EXPECT_FALSE(FInstall->HasSqlErrors()) << "no command ran";
    EXPECT_TRUE(FServer.Journal().empty());
    // Neither the right password nor a wrong one may appear in the log.
    EXPECT_THAT(LogFile(), Not(HasSubstr("manager")));
}

TEST_F(SqlScriptTest, WithoutAnOracleClientTheLogOnFailsWithTheReason) {
    // PATH is cut down to system folders that do not hold oci.dll, so no Oracle client can be
    // found.
    SetEnvironmentVariableW(L"PATH", L"C:\\windows\\system32;C:\\windows");
    EXPECT_FALSE(FInstall->RunSqlScript(L"select 1 from dual;", L"sys", {}, L"", 30, L"manager"));
    // The reason names both places searched: the program's folder and the folders in PATH.
    EXPECT_EQ(Child(Entry(), L"ExecuteSQL").GetValue(),
              L"EOracleClientError: Клієнт Oracle (oci.dll) не знайдено ні в теці програми, ні в теках змінної PATH");
}

}  // namespace
