// The Oracle client library found and loaded at run time, sessions with the stand-in server
// (log-on, SYSDBA, Oracle's errors), bound variables, and the two probes of a server.
#include "oracle/OracleClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OracleStandIn.h"
#include "oracle/OracleProbes.h"
#include "oracle/OracleSession.h"
#include "util/FileSystem.h"
#include "util/Text.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const std::wstring SysPassword = L"manager";

std::wstring StandInLibrary() { return TOracleStandIn::LibraryFolder() + L"\\oci.dll"; }

bool IsLoaded(const std::wstring& path) { return GetModuleHandleW(path.c_str()) != nullptr; }

// The headers of a 64-bit library and nothing else: enough to be taken for one.
std::string Library64Headers() {
    // The buffer holds a 64-byte DOS header, the 4-byte NT signature and a 20-byte file header, 88
    // bytes in all, with no optional header after them.
    std::string bytes(64 + 4 + sizeof(IMAGE_FILE_HEADER), '\0');
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(bytes.data());
    dos->e_magic = IMAGE_DOS_SIGNATURE;
    // e_lfanew points just past the DOS header, at the NT signature written on the next line.
    dos->e_lfanew = 64;
    *reinterpret_cast<DWORD*>(&bytes[64]) = IMAGE_NT_SIGNATURE;
    auto* file = reinterpret_cast<IMAGE_FILE_HEADER*>(&bytes[68]);
    file->Machine = 0x8664;  // AMD64
    // The file header claims an executable DLL. The expected refusal names the 64-bit build, so
    // the Machine field decides this case before any missing optional header matters.
    file->Characteristics = IMAGE_FILE_DLL | IMAGE_FILE_EXECUTABLE_IMAGE;
    return bytes;
}

class OracleClientTest : public testing::Test {
protected:
    TOracleStandIn FServer;
};

TEST_F(OracleClientTest, TheClientIsFoundBesideTheProgramFirstThenAlongPath) {
    EXPECT_TRUE(SameText(FindOracleClientLibrary(), StandInLibrary()))
        << testing::PrintToString(FindOracleClientLibrary());
    const std::wstring beside = GetSetupDir() + OracleClientFileName;
    ASSERT_TRUE(CopyFileW(StandInLibrary().c_str(), beside.c_str(), FALSE));
    // The deleter removes the copy when the test leaves, even after a failed assertion. It points
    // at beside, which is declared earlier and so is destroyed later.
    const std::unique_ptr<const std::wstring, void (*)(const std::wstring*)> removal(
        &beside, [](const std::wstring* path) { DeleteFileW(path->c_str()); });
    EXPECT_TRUE(SameText(FindOracleClientLibrary(), beside));
    {
        const TOracleSession session(L"sys", SysPassword, L"", true);
        EXPECT_TRUE(IsLoaded(beside));
        // Only the library that was found is loaded, not both.
        EXPECT_FALSE(IsLoaded(StandInLibrary()));
    }
    // Releasing with no session open unloads the library at once.
    ReleaseOracleClient();
    EXPECT_FALSE(IsLoaded(beside));
}

TEST_F(OracleClientTest, WithoutAClientEveryUseRaisesAClearError) {
    // PATH is cut down to the system folders, and no copy sits beside the program, so the search
    // finds nothing and returns an empty path.
    SetEnvironmentVariableW(L"PATH", L"C:\\windows\\system32;C:\\windows");
    EXPECT_EQ(FindOracleClientLibrary(), L"");
    try {
        TOracleSession session(L"sys", SysPassword, L"", true);
        FAIL() << "logged on without a client";
    } catch (const EOracleClientError& error) {
        EXPECT_EQ(error.Message(), L"Клієнт Oracle (oci.dll) не знайдено ні в теці програми, ні в теках змінної PATH");
    }
    // The password probe answers false without a client, while the server probe on the next line
    // throws.
    EXPECT_FALSE(CanConnectAsSysdba(L"sys", SysPassword, L""));
    EXPECT_THROW(IsServerAnswering(L""), EOracleClientError);
}

TEST_F(OracleClientTest, AFileThatIsNoThirtyTwoBitLibraryIsRefusedWithItsReason) {
    const TTempFolder folder;
    // Each case is a file that only pretends to be the client. "MZ" is too short for a DOS header,
    // and the headers from Library64Headers describe a 64-bit library.
    const struct {
        std::string Content;
        std::wstring Reason;
    } cases[] = {
        {"not a library at all\r\n", L"не є бібліотекою Windows"},
        {"MZ", L"не є бібліотекою Windows"},
        {Library64Headers(), L"64-розрядна; програмі потрібен 32-розрядний клієнт Oracle"},
    };
    // With PATH set to the temporary folder alone, the file written there is the one the search
    // finds.
    SetEnvironmentVariableW(L"PATH", folder.Path().c_str());
    for (const auto& c : cases) {
        // Every case overwrites the same file, so each load attempt sees only that case's content.
        WriteBytes(folder / L"oci.dll", c.Content);
        try {
            GetOracleClient();
            ADD_FAILURE() << "loaded " << c.Content.size() << " bytes";
        } catch (const EOracleClientError& error) {
            // The message names the refused file as well as the reason.
            EXPECT_THAT(error.Message(), HasSubstr(folder / L"oci.dll"));
            EXPECT_THAT(error.Message(), HasSubstr(c.Reason));
        }
    }
}

TEST_F(OracleClientTest, ReleasingTheClientUnloadsItOnceTheLastSessionEnds) {
    auto session = std::make_unique<TOracleSession>(L"SYS", SysPassword, L"", true);
    // A release while a session is open must not pull the library from under that session.
    ReleaseOracleClient();
    EXPECT_TRUE(IsLoaded(StandInLibrary())) << "an open session keeps its client";
    session.reset();
    EXPECT_FALSE(IsLoaded(StandInLibrary()));
    // The next session loads it anew.
    const TOracleSession next(L"SYS", SysPassword, L"", true);
    EXPECT_TRUE(IsLoaded(StandInLibrary()));
}

TEST_F(OracleClientTest, LogOnsSucceedOrFailWithOraclesCodeAndText) {
    FServer.AddUser(L"NORVIK", L"Пароль1", false);
    const struct {
        std::wstring User, Password;
        bool AsSysdba;
        int Code;  // 0: logged on
        std::wstring Message;
    } cases[] = {
        {L"sys", SysPassword, true, 0, L""},
        {L"norvik", L"Пароль1", false, 0, L""},
        {L"sys", L"wrong", true, 1017, L"ORA-01017: invalid username/password; logon denied"},
        {L"nobody", L"Пароль1", false, 1017, L"ORA-01017: invalid username/password; logon denied"},
        {L"norvik", L"Пароль1", true, 1031, L"ORA-01031: insufficient privileges"},
        {L"sys", SysPassword, false, 28009, L"ORA-28009: connection as SYS should be as SYSDBA or SYSOPER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.User + L"/" + c.Password));
        try {
            const TOracleSession session(c.User, c.Password, L"", c.AsSysdba);
            EXPECT_EQ(c.Code, 0);
            EXPECT_EQ(session.UserName(), c.User);
        } catch (const EOracleError& error) {
            EXPECT_EQ(error.Code(), c.Code);
            EXPECT_EQ(error.Message(), c.Message);
            EXPECT_EQ(error.Describe(), L"EOracleError: " + c.Message);
        }
    }
}

TEST_F(OracleClientTest, AServerThatIsDownOrUnknownRefusesTheLogOn) {
    // The service is matched without regard to case, as the lower-case connect string on the next
    // line shows. An unknown one fails with 12154.
    FServer.AddService(L"DBHOST:1521/NORVIK");
    EXPECT_NO_THROW(TOracleSession(L"sys", SysPassword, L"dbhost:1521/norvik", true));
    try {
        TOracleSession session(L"sys", SysPassword, L"otherhost/XE", true);
        FAIL();
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.Code(), 12154);
    }
    // Once the server is down, every log-on fails with the code given here, even to the default
    // connection.
    FServer.SetDown(12541);
    try {
        TOracleSession session(L"sys", SysPassword, L"", true);
        FAIL();
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.Code(), 12541);
        EXPECT_EQ(error.Message(), L"ORA-12541: TNS:no listener");
    }
}

TEST_F(OracleClientTest, VariablesAreBoundByNameInAndOut) {
    FServer.AddUser(L"SCHEME1", L"x", false);
    const std::wstring lookup =
        L"begin select nvl((select 1 from dba_users u where u.username = upper(:user_name)),\r\n           0)\r\n"
        L"  into :is_user_exists\r\n  from dual; end;";
    TOracleSession session(L"sys", SysPassword, L"", true);
    // Each pass binds fresh variables. scheme1 exists, giving 1, and scheme2 does not, giving 0.
    for (const auto& [name, exists] : {std::pair{L"scheme1", 1}, std::pair{L"scheme2", 0}}) {
        TOracleVariables variables;
        variables.SetString(L"user_name", name);
        // Variable names match without regard to case. An integer set to null still takes the
        // value the block writes into it.
        variables.SetInteger(L"IS_USER_EXISTS", std::nullopt);
        session.Execute(lookup, &variables);
        EXPECT_EQ(variables.GetInteger(L"is_user_exists"), exists) << testing::PrintToString(name);
        // The value bound for the input comes back unchanged.
        EXPECT_EQ(variables.GetString(L"user_name"), name);
    }
    // A null goes in and comes back as one.
    TOracleVariables variables;
    variables.SetString(L"user_name", std::nullopt);
    // The 7 is overwritten. The null name matches no user, so nvl gives 0.
    variables.SetInteger(L"is_user_exists", 7);
    session.Execute(lookup, &variables);
    EXPECT_EQ(variables.GetString(L"user_name"), std::nullopt);
    EXPECT_EQ(variables.GetInteger(L"is_user_exists"), 0);
    // Reading a variable as the wrong type, or reading one never bound, raises an assertion
    // failure.
    EXPECT_THROW(variables.GetInteger(L"user_name"), EAssertionFailed);
    EXPECT_THROW(variables.GetString(L"other"), EAssertionFailed);
    // The journal records one entry per executed statement, as user, tab, text, with line breaks
    // shown as \n. Here that means three runs of the lookup, and only the first is checked word
    // for word.
    EXPECT_THAT(FServer.Journal(),
                ElementsAre(L"SYS\t" + std::wstring(L"begin select nvl((select 1 from dba_users u where "
                                                    L"u.username = upper(:user_name)),\\n           0)\\n"
                                                    L"  into :is_user_exists\\n  from dual; end;"),
                            testing::_, testing::_));
}

TEST_F(OracleClientTest, QueriesAndOtherStatementsRunAsOracleWantsThem) {
    TOracleSession session(L"sys", SysPassword, L"", true);
    // A query runs through Execute without its rows being fetched.
    session.Execute(L"select count(*) from dba_users");
    session.Execute(L"create user scheme1 identified by \"Секрет\"");
    session.Commit();
    EXPECT_TRUE(FServer.HasUser(L"SCHEME1"));
    // The probe opens its own session while this one stays open.
    EXPECT_TRUE(CanConnectAsSysdba(L"sys", SysPassword, L""));
    // From here on, statements containing "quota" fail with the code given.
    FServer.FailStatements(1950, L"quota");
    try {
        session.Execute(L"alter user scheme1 quota unlimited on users");
        FAIL();
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.Code(), 1950);
    }
}

TEST_F(OracleClientTest, ProbesTellARightPasswordAndAServerThatAnswers) {
    FServer.AddUser(L"NORVIK", L"n", false);
    FServer.AddService(L"dbhost/NORVIK");
    EXPECT_TRUE(CanConnectAsSysdba(L"sys", SysPassword, L""));
    EXPECT_TRUE(CanConnectAsSysdba(L"SYS", L"MANAGER", L"dbhost/norvik"));
    EXPECT_FALSE(CanConnectAsSysdba(L"sys", L"wrong", L""));
    // A user without SYSDBA rights makes the probe false rather than raising an error.
    EXPECT_FALSE(CanConnectAsSysdba(L"norvik", L"n", L""));
    EXPECT_FALSE(CanConnectAsSysdba(L"sys", SysPassword, L"elsewhere"));

    // The server probe counts a refused log-on as an answer. Only an unknown service or a server
    // that is down makes it false.
    EXPECT_TRUE(IsServerAnswering(L"")) << "refused as a wrong password: the server answered";
    EXPECT_TRUE(IsServerAnswering(L"dbhost/NORVIK"));
    EXPECT_FALSE(IsServerAnswering(L"elsewhere"));
    FServer.SetDown(12514);
    EXPECT_FALSE(IsServerAnswering(L""));
    EXPECT_FALSE(CanConnectAsSysdba(L"sys", SysPassword, L""));
}

}  // namespace
