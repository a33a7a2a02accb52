// SQL scripts split into commands as SQL*Plus reads them, substitution variables, and a script
// run against the stand-in server with an event after each command and each error.
#include "oracle/OracleScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OracleStandIn.h"

using testing::ElementsAre;

void PrintTo(const TSqlScriptCommand& command, std::ostream* out) {
    *out << (command.IsPlSql ? "PL/SQL " : "SQL ") << testing::PrintToString(command.Text);
}

namespace {

TSqlScriptCommand Sql(const std::wstring& text) { return {text, false}; }
TSqlScriptCommand PlSql(const std::wstring& text) { return {text, true}; }

TEST(SqlScriptSplitting, CommandsEndWithASemicolonOrASlashLineAndBlocksWithASlashLine) {
    const struct {
        const wchar_t* Script;
        std::vector<TSqlScriptCommand> Commands;
    } cases[] = {
        {L"create user a identified by b;\r\ngrant connect to a;\r\n",
         {Sql(L"create user a identified by b"), Sql(L"grant connect to a")}},
        // a statement over several lines, ended by a slash line
        {L"create table t (\r\n  id number\r\n)\r\n/\r\n", {Sql(L"create table t (\r\n  id number\r\n)")}},
        // comments and blank lines between commands, and a comment after a terminator
        {L"-- comment\r\n\r\nREM remark\r\n/* a\r\n comment */\r\nselect 1 from dual; -- one\r\n\r\ncommit;",
         {Sql(L"select 1 from dual"), Sql(L"commit")}},
        // semicolons inside literals, quoted names and comments do not end the statement
        {L"insert into \"T;1\" values ('a;b', /* ; */ 1);\r\n",
         {Sql(L"insert into \"T;1\" values ('a;b', /* ; */ 1)")}},
        {L"update t set s = 'it''s; fine' where id = 1;\r\n", {Sql(L"update t set s = 'it''s; fine' where id = 1")}},
        // two statements on one line
        {L"drop table a; drop table b;", {Sql(L"drop table a"), Sql(L"drop table b")}},
        // PL/SQL blocks keep their semicolons and end only at a slash line
        {L"begin\r\n  null;\r\nend;\r\n/\r\nselect 1 from dual;",
         {PlSql(L"begin\r\n  null;\r\nend;"), Sql(L"select 1 from dual")}},
        {L"DECLARE\r\n  n number;\r\nBEGIN\r\n  n := 1;\r\nEND;\r\n/",
         {PlSql(L"DECLARE\r\n  n number;\r\nBEGIN\r\n  n := 1;\r\nEND;")}},
        {L"create or replace procedure p is\r\nbegin\r\n  null;\r\nend;\r\n/\r\n",
         {PlSql(L"create or replace procedure p is\r\nbegin\r\n  null;\r\nend;")}},
        {L"CREATE PACKAGE BODY k AS\r\nEND;\r\n/", {PlSql(L"CREATE PACKAGE BODY k AS\r\nEND;")}},
        // a create that is no PL/SQL unit is a statement
        {L"create tablespace ts datafile 'ts.dbf' size 10m;",
         {Sql(L"create tablespace ts datafile 'ts.dbf' size 10m")}},
        // the script's end ends an unterminated statement or block; a lone slash runs nothing again
        {L"/\r\nselect 1 from dual;\r\n/\r\ncommit", {Sql(L"select 1 from dual"), Sql(L"commit")}},
        {L"begin\r\n  null;\r\nend;", {PlSql(L"begin\r\n  null;\r\nend;")}},
        // line ends of any kind
        {L"select 1\nfrom dual;\nselect 2 from dual;", {Sql(L"select 1\r\nfrom dual"), Sql(L"select 2 from dual")}},
        {L"", {}},
        {L"\r\n  \r\n-- nothing but a comment\r\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitSqlScript(c.Script), c.Commands) << testing::PrintToString(c.Script);
}

TEST(SqlScriptSubstitution, VariablesAreFilledInAndSecretsShownMasked) {
    const TSubstitutionVariables variables{
        {L"1", {L"SCHEME1"}}, {L"2", {L"C:\\oradata\\"}}, {L"pwd", {L"Таємниця", true}}};
    const struct {
        const wchar_t* Text;
        const wchar_t* Substituted;
        const wchar_t* Shown;
    } cases[] = {
        {L"drop user &1 cascade", L"drop user SCHEME1 cascade", L"drop user SCHEME1 cascade"},
        {L"datafile '&2.norvik01.dbf'", L"datafile 'C:\\oradata\\norvik01.dbf'",
         L"datafile 'C:\\oradata\\norvik01.dbf'"},
        {L"&&1 &1&1", L"SCHEME1 SCHEME1SCHEME1", L"SCHEME1 SCHEME1SCHEME1"},
        {L"create user &1 identified by &PWD", L"create user SCHEME1 identified by Таємниця",
         L"create user SCHEME1 identified by ******"},
        // not a defined variable: left as written
        {L"select '&3', 'a & b', '&' from dual", L"select '&3', 'a & b', '&' from dual",
         L"select '&3', 'a & b', '&' from dual"},
        {L"&10", L"&10", L"&10"},
    };
    for (const auto& c : cases) {
        const TSubstitutedCommand result = SubstituteVariables(c.Text, variables, L"******");
        EXPECT_EQ(result.Text, c.Substituted);
        EXPECT_EQ(result.Shown, c.Shown);
    }
}

TEST(SqlScriptRun, PlaceholdersAreFilledInAfterTheScriptIsSplitAndItsVariablesFilled) {
    TOracleStandIn server;
    TOracleSession session(L"sys", L"manager", L"", true);
    std::vector<std::wstring> shown;
    TSqlScriptEvents handlers;
    handlers.AfterCommand = [&](const TSubstitutedCommand& command) { shown.push_back(command.Shown); };
    // A value with a terminator and a variable reference in it stays a value.
    const std::wstring script =
        L"create user &1 identified by %PASSWORD%;\r\ngrant connect to %SCHEME%;\r\n";
    EXPECT_TRUE(RunSqlScriptCommands(session, script, {{L"1", {L"S1"}}}, L"******", handlers,
                                     {{L"%PASSWORD%", {L"p;&1", true}}, {L"%SCHEME%", {L"S1"}}}));
    EXPECT_THAT(shown, ElementsAre(L"create user S1 identified by ******", L"grant connect to S1"));
    EXPECT_THAT(server.Journal(),
                ElementsAre(L"SYS\tcreate user S1 identified by p;&1", L"SYS\tgrant connect to S1"));
}

TEST(SqlScriptRun, EveryCommandRunsInTurnWithItsEventsAndAFailureDoesNotStopTheRest) {
    TOracleStandIn server;
    server.FailStatements(1950, L"quota");
    TOracleSession session(L"sys", L"manager", L"", true);
    std::vector<std::wstring> events;
    TSqlScriptEvents handlers;
    handlers.AfterCommand = [&](const TSubstitutedCommand& command) { events.push_back(L"after " + command.Shown); };
    handlers.OnError = [&](const TSubstitutedCommand& command, const EOracleError& error) {
        events.push_back(L"error " + command.Shown + L" " + std::to_wstring(error.Code()) + L" " + error.Message());
    };
    const std::wstring script =
        L"create user &1 identified by &2;\r\nalter user &1 quota unlimited on users;\r\n"
        L"begin\r\n  dbms_output.put_line('&1');\r\nend;\r\n/\r\ndrop user &1 cascade;\r\ndrop user &1 cascade;\r\n";
    const bool succeeded =
        RunSqlScriptCommands(session, script, {{L"1", {L"S1"}}, {L"2", {L"pw", true}}}, L"******", handlers);
    EXPECT_FALSE(succeeded);
    EXPECT_THAT(events,
                ElementsAre(L"after create user S1 identified by ******",
                            L"error alter user S1 quota unlimited on users 1950 ORA-01950: error chosen by the test",
                            L"after alter user S1 quota unlimited on users",
                            L"after begin\r\n  dbms_output.put_line('S1');\r\nend;", L"after drop user S1 cascade",
                            L"error drop user S1 cascade 1918 ORA-01918: user 'S1' does not exist",
                            L"after drop user S1 cascade"));
    // The server received the real texts.
    EXPECT_THAT(server.Journal(),
                ElementsAre(L"SYS\tcreate user S1 identified by pw", L"SYS\talter user S1 quota unlimited on users",
                            L"SYS\tbegin\\n  dbms_output.put_line('S1');\\nend;", L"SYS\tdrop user S1 cascade",
                            L"SYS\tdrop user S1 cascade"));
    EXPECT_FALSE(server.HasUser(L"S1"));
    EXPECT_TRUE(RunSqlScriptCommands(session, L"select 1 from dual;", {}, L"******", {}));
}

}  // namespace
