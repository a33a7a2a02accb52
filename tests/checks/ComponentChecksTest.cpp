// The availability checks on a machine whose facts the test chooses, with the real registry
// (redirected), real folders and real services, over a configuration with a server and schemes.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

#include "ConfigFixture.h"
#include "OracleStandIn.h"
#include "RegisteredService.h"
#include "StandInMachine.h"
#include "checks/ComponentChecks.h"
#include "util/Environment.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/RegistryValues.h"
#include "util/Text.h"

namespace {

// Sets a variable of this process's environment for the life of the object; null removes it.
class TEnvironmentVariable {
public:
    // Reads the variable's current value before changing it, so the destructor can put it back; a
    // null value makes SetEnvironmentVariableW delete the variable instead of setting it.
    TEnvironmentVariable(const std::wstring& name, const wchar_t* value)
        : FName(name), FSaved(ProcessEnvironmentVariable(name)) {
        SetEnvironmentVariableW(name.c_str(), value);
    }
    // Restores the saved value, or deletes the variable again when it was absent before, so each
    // test leaves the process environment as it found it.
    ~TEnvironmentVariable() { SetEnvironmentVariableW(FName.c_str(), FSaved ? FSaved->c_str() : nullptr); }
    // Copying is refused because each copy would restore the variable on its own destruction,
    // possibly after a later object had set it.
    TEnvironmentVariable(const TEnvironmentVariable&) = delete;
    TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

private:
    std::wstring FName;
    // Empty when the variable did not exist at construction.
    std::optional<std::wstring> FSaved;
};

// The expected reasons are compared whole by EXPECT_EQ, so any change to a check's wording must be
// mirrored here letter for letter.
const std::wstring AdminReason = L"Користувач не є адміністратором системи";
std::wstring SystemReason(const std::wstring& fullName) {
    return L"Неможливо встановити сервер Oracle під операційною системою " + fullName;
}
// Fixed to the 199 and 200 that the memory tests set in MemoryMB; another MemoryMB would need
// another text.
const std::wstring MemoryReason = L"Для встановлення сервера БД необхiдно 200M RAM замість наявних 199M RAM";
const std::wstring RecordsReason =
    L"У системi присутнi продукти Oracle які не постачались у складi iнсталятора НОРВІК (записи iнсталятора)";
const std::wstring ServicesReason =
    L"У системi присутнi продукти Oracle які не постачались у складi iнсталятора НОРВІК (сервiси)";
std::wstring SpaceReason(const std::wstring& drive) {
    return L"Недостаньо мiсця для розпакування файлiв сервера на диску " + drive;
}
std::wstring SchemeReason(const std::wstring& name) {
    return L"На серверi вже встановлено схему \"" + name +
           L"\", дана схема не постачалась у складi продуктiв iнсталятора. При встановленнi схему буде видалено.";
}
// Ends with a line break; each listed home follows as "name: path" plus "\r\n", and with nothing
// listed the header stands alone.
const std::wstring ForeignHomesHeader =
    L"У системi присутнi продукти Oracle які не постачались у складi iнсталятора НОРВІК.\r\nДетальна iнформацiя:\r\n";

const std::wstring InstalledServerKey = L"Software\\Karvel\\InstalledComponents\\Server";
const std::wstring OracleKey = L"SOFTWARE\\ORACLE";
// The trailing backslash lets a product code be appended directly to form an uninstall subkey.
const std::wstring UninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The defaulted == compares result and text together, so one EXPECT_EQ checks both.
struct TOutcome {
    TComponentCheckResult Result;
    std::wstring Text;
    bool operator==(const TOutcome&) const = default;
};
// Found by gtest through argument-dependent lookup, so a failure prints the result as its number
// and the text quoted.
void PrintTo(const TOutcome& outcome, std::ostream* out) {
    *out << int(outcome.Result) << " " << testing::PrintToString(outcome.Text);
}

// What the check answers, with its text ("from before" when the check leaves it alone).
TOutcome Outcome(const std::function<TComponentCheckResult(std::wstring& text)>& check) {
    // The sentinel tells a check that set the text to empty apart from one that never wrote it;
    // the foreign-home tests expect it back when nothing is found.
    std::wstring text = L"from before";
    const TComponentCheckResult result = check(text);
    return {result, text};
}

// Answers whether a scheme user exists as the test says, and records who was asked for.
struct TSchemeUsers {
    // The lambda captures this, so the TSchemeUsers must outlive every check built from the query;
    // each call records the name asked and answers Exist.
    TSchemeUserQuery Query() {
        return [this](const std::wstring& name) {
            Asked.push_back(name);
            return Exist;
        };
    }
    bool Exist = true;
    std::vector<std::wstring> Asked;
};

// Oracle homes in the redirected registry, their folders in the test's own folder.
class TOracleHomes {
public:
    // Holds a reference, so the folder must be constructed first; both fixtures get this by
    // declaring or inheriting FTemp ahead of FHomes.
    explicit TOracleHomes(const TTempFolder& temp) : FTemp(temp) {}

    // A folder for a home; with its bin folder it counts as an Oracle home.
    std::wstring Folder(const std::wstring& name, bool withBin = true) const {
        const std::wstring path = FTemp / name;
        ForceDirectories(withBin ? path + L"\\bin" : path);
        return path;
    }
    // Written as a string, so tests can give counters that are negative or not numbers at all.
    void Counter(const std::wstring& value) const {
        RegWriteString(HKEY_LOCAL_MACHINE, OracleKey + L"\\ALL_HOMES", L"HOME_COUNTER", value);
    }
    void Numbered(int number, const std::wstring& name, const std::wstring& path) const {
        const std::wstring key = OracleKey + L"\\HOME" + std::to_wstring(number);
        RegWriteString(HKEY_LOCAL_MACHINE, key, L"ORACLE_HOME", path);
        RegWriteString(HKEY_LOCAL_MACHINE, key, L"ORACLE_HOME_NAME", name);
    }
    // Writes a subkey directly under OracleKey; only subkeys starting with KEY_ are taken as
    // homes.
    void Keyed(const std::wstring& subkey, const std::wstring& path) const {
        RegWriteString(HKEY_LOCAL_MACHINE, OracleKey + L"\\" + subkey, L"ORACLE_HOME", path);
    }

private:
    const TTempFolder& FTemp;
};

class ComponentChecksTest : public TConfigFixture {
protected:
    // A core over a configuration with a server of that edition and two schemes, the first packed
    // as schemePackage; with recordedServer, the server is recorded as installed first.
    void Load(bool isServerXE, bool recordedServer = false, const std::wstring& schemePackage = L"SCHEME.SPZ") {
        // The record is written before the configuration is loaded.
        if (recordedServer) RecordServer(isServerXE ? L"XE" : L"SE");
        TConfigText config;
        config.Tree = L"<Node Components=\"TServerProps TScheme1Props TScheme2Props\"/>";
        // The second scheme is always packed as second.spz; only the first scheme's package
        // varies.
        config.Components = ServerElement(L"Сервер", L"Server", isServerXE) +
                            Scheme(L"Scheme1Props", L"Scheme1", schemePackage) +
                            Scheme(L"Scheme2Props", L"Scheme2", L"second.spz");
        Initialize(config.Text());
    }

    // Removes what a case left in the registry: Oracle's keys, the server's record, XE's uninstall records.
    static void ClearRegistry() {
        // Loops call this at the start of each iteration so that one iteration's records and homes
        // do not reach the next.
        for (const std::wstring& key : {OracleKey, InstalledServerKey, UninstallKey})
            DeleteRegistryTree(HKEY_LOCAL_MACHINE, key, key);
    }

    static void RecordServer(const std::wstring& edition) {
        RegWriteString(HKEY_LOCAL_MACHINE, InstalledServerKey, L"PATH", L"C:\\oracle\\");
        RegWriteString(HKEY_LOCAL_MACHINE, InstalledServerKey, L"CONFIGVERSION", L"1.0");
        // SERVER_TYPE carries the edition ("XE" or "SE") that the scheme tests vary; PATH and
        // CONFIGVERSION stay fixed.
        RegWriteString(HKEY_LOCAL_MACHINE, InstalledServerKey, L"SERVER_TYPE", edition);
    }

    static std::wstring Scheme(const std::wstring& element, const std::wstring& registryKey,
                               const std::wstring& package) {
        return L"<" + element + L" OperationTypeCaption=\"Схема\" RegistryKey=\"" + registryKey +
               L"\" NeedFreeSpace=\"1\" SchemePackageName=\"" + package + L"\"/>";
    }

    // Without a query the check is default-constructed; capturing by reference holds because
    // Outcome calls the lambda at once.
    static TOutcome Check(TOperationType kind, const TInstallComponentCheck& checks = {}) {
        return Outcome([&](std::wstring& text) { return checks.Run(kind, text); });
    }

    TStandInMachine FMachine;
    TOracleHomes FHomes{FTemp};
    // Removes ORACLE_HOME for every test, so the machine's own variable cannot make a home appear,
    // and restores it at teardown.
    TEnvironmentVariable FNoOracleHome{L"ORACLE_HOME", nullptr};
};

// ---- The server

TEST_F(ComponentChecksTest, SystemCheckByWindowsAndServerEdition) {
    struct TCase {
        const char* Name;
        TWindowsVersionInfo Version;
        bool StandardAllowed, XEAllowed;
        std::wstring FullName;
    };
    const BYTE workstation = VER_NT_WORKSTATION, server = VER_NT_SERVER;
    // Built as an NT version, then turned into a Windows 9x platform with its own service-pack
    // text, which the check must report as "98 SE".
    TWindowsVersionInfo windows98 = NtVersion(4, 10, 2222, 0);
    windows98.Info.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    lstrcpyW(windows98.Info.szCSDVersion, L" A ");
    // The standard edition is allowed only on 2000 SP4 (workstation or server) and XP SP2 and SP3;
    // XE is allowed from 2000 SP3 up to build 22631, but not on a later major version, NT 4 or 98.
    const TCase cases[] = {
        {"2000 SP3", NtVersion(5, 0, 2195, workstation, 3), false, true, L"Microsoft Windows 2000 Professional"},
        {"2000 SP4", NtVersion(5, 0, 2195, workstation, 4), true, true, L"Microsoft Windows 2000 Professional"},
        {"2000 SP5", NtVersion(5, 0, 2195, workstation, 5), false, true, L"Microsoft Windows 2000 Professional"},
        {"2000 Server SP4", NtVersion(5, 0, 2195, server, 4), true, true,
         L"Microsoft Windows Server 2000 family Server"},
        {"XP SP1", NtVersion(5, 1, 2600, workstation, 1), false, true, L"Microsoft Windows XP Professional"},
        {"XP SP2", NtVersion(5, 1, 2600, workstation, 2), true, true, L"Microsoft Windows XP Professional"},
        {"XP SP3", NtVersion(5, 1, 2600, workstation, 3), true, true, L"Microsoft Windows XP Professional"},
        {"Server 2003 SP2", NtVersion(5, 2, 3790, server, 2), false, true,
         L"Microsoft Windows Server 2003 family Standard Edition"},
        {"Vista SP2", NtVersion(6, 0, 6002, workstation, 2), false, true, L"Microsoft Windows Vista Professional"},
        {"Server 2008 SP2", NtVersion(6, 0, 6002, server, 2), false, true,
         L"Microsoft Windows Server 2008 Standard Edition"},
        {"7 SP1", NtVersion(6, 1, 7601, workstation, 1), false, true, L"Microsoft Windows 7 Professional"},
        {"Server 2008 R2 SP1", NtVersion(6, 1, 7601, server, 1), false, true,
         L"Windows Server 2008 R2 Standard Edition"},
        {"8", NtVersion(6, 2, 9200, workstation), false, true, L"Microsoft Windows 8 Professional"},
        {"8.1", NtVersion(6, 3, 9600, workstation), false, true, L"Microsoft Windows 8.1 Professional"},
        {"10", NtVersion(10, 0, 19045, workstation), false, true, L"Microsoft Windows 10 Professional"},
        {"11", NtVersion(10, 0, 22631, workstation), false, true, L"Microsoft Windows 11 Professional"},
        {"Server 2022", NtVersion(10, 0, 20348, server), false, true, L"Windows Server 2022 Standard Edition"},
        {"a later Windows", NtVersion(11, 0, 30000, workstation), false, false, L"Microsoft Windows 11.0 Professional"},
        {"NT 4 SP6", NtVersion(4, 0, 1381, workstation, 6), false, false, L"Microsoft Windows NT Workstation 4.0"},
        {"98 SE", windows98, false, false, L"Microsoft Windows 98 SE"},
    };
    // The version is set once per case, and each edition reloads the configuration, because the
    // edition comes from the configuration.
    for (const TCase& c : cases) {
        FMachine.Version = c.Version;
        for (const bool isServerXE : {false, true}) {
            Load(isServerXE);
            const bool allowed = isServerXE ? c.XEAllowed : c.StandardAllowed;
            // An allowed system answers ccrNone with empty text; a refused one answers ccrError
            // naming the full system name from the table.
            const TOutcome expected = allowed ? TOutcome{ccrNone, L""} : TOutcome{ccrError, SystemReason(c.FullName)};
            EXPECT_EQ(Check(otDatabase), expected) << c.Name << (isServerXE ? ", XE" : ", standard edition");
        }
    }
}

// Both editions share the boundary: 199 MB fails with MemoryReason and exactly 200 MB passes.
TEST_F(ComponentChecksTest, TheServerNeeds200MBOfMemory) {
    for (const bool isServerXE : {false, true}) {
        Load(isServerXE);
        FMachine.MemoryMB = 199;
        EXPECT_EQ(Check(otDatabase), (TOutcome{ccrError, MemoryReason}));
        FMachine.MemoryMB = 200;
        EXPECT_EQ(Check(otDatabase), (TOutcome{ccrNone, L""}));
    }
}

// On its own, a non-administrator yields only AdminReason; adding XP SP1 (refused for the standard
// edition) and 199 MB appends their reasons after it.
TEST_F(ComponentChecksTest, ANonAdministratorGetsOneReasonALineInCheckOrder) {
    Load(false);
    FMachine.Admin = false;
    EXPECT_EQ(Check(otDatabase), (TOutcome{ccrError, AdminReason}));

    FMachine.MemoryMB = 199;
    FMachine.Version = NtVersion(5, 1, 2600, VER_NT_WORKSTATION, 1);
    // Reasons are joined with "\r\n" in a fixed order (administrator, system, memory), none
    // repeated, and the result stays a single ccrError.
    EXPECT_EQ(Check(otDatabase),
              (TOutcome{ccrError, AdminReason + L"\r\n" + SystemReason(L"Microsoft Windows XP Professional") + L"\r\n" +
                                      MemoryReason}));
}

// Every fact is set to fail before loading: NT 4, 199 MB, an XE uninstall record, an XE service
// and no free space on the TEMP drive.
TEST_F(ComponentChecksTest, EveryXECheckObjectingGivesSixReasonsInOrder) {
    FMachine.Admin = false;
    FMachine.Version = NtVersion(4, 0, 1381, VER_NT_WORKSTATION, 6);
    FMachine.MemoryMB = 199;
    FMachine.FreeBytes = 0;
    // TEMP on Q: makes the space reason name "Q:", the drive part of the path.
    const TEnvironmentVariable temp(L"TEMP", L"Q:\\Temp");
    RegWriteString(HKEY_LOCAL_MACHINE, UninstallKey + L"{F0BC0F9E-C4A8-485C-93ED-424DB9EA3F75}", L"DisplayName",
                   L"Oracle Database 10g Express Edition");
    // The service stays registered while the object lives; it is removed when the object goes.
    const TRegisteredService service(L"OracleXETNSListener");
    Load(true);
    EXPECT_EQ(Check(otDatabase),
              (TOutcome{ccrError, AdminReason + L"\r\n" + SystemReason(L"Microsoft Windows NT Workstation 4.0") +
                                      L"\r\n" + MemoryReason + L"\r\n" + RecordsReason + L"\r\n" + ServicesReason +
                                      L"\r\n" + SpaceReason(L"Q:")}));
}

// 166 MB is 166 << 20 bytes; one byte less fails and exactly that passes, a trailing backslash in
// TEMP changes nothing, and a share path reports "\\server\share" as its drive.
TEST_F(ComponentChecksTest, XENeeds166MBFreeOnTheDriveOfTheTemporaryFolder) {
    struct TCase {
        const wchar_t* Temp;
        std::uint64_t FreeBytes;
        std::wstring Drive;
        bool Enough;
    };
    const TCase cases[] = {
        {L"Q:\\Temp\\", 165ull << 20, L"Q:", false},
        {L"Q:\\Temp", (166ull << 20) - 1, L"Q:", false},
        {L"Q:\\Temp", 166ull << 20, L"Q:", true},
        {L"\\\\server\\share\\temp", 100ull << 20, L"\\\\server\\share", false},
    };
    // Loaded once; only TEMP and the free space change per case, and TEMP is restored at the end
    // of each iteration.
    Load(true);
    for (const TCase& c : cases) {
        const TEnvironmentVariable temp(L"TEMP", c.Temp);
        FMachine.FreeBytes = c.FreeBytes;
        // Cleared so that the comparison below sees only this check's queries: exactly one, for
        // the drive of TEMP.
        FMachine.SpaceAsked.clear();
        const TOutcome expected = c.Enough ? TOutcome{ccrNone, L""} : TOutcome{ccrError, SpaceReason(c.Drive)};
        EXPECT_EQ(Check(otDatabase), expected) << testing::PrintToString(c.Temp) << " " << c.FreeBytes;
        EXPECT_EQ(FMachine.SpaceAsked, std::vector<std::wstring>{c.Drive});
    }

    // The standard edition does not unpack there.
    Load(false);
    // Even with no free space the standard edition passes without asking for any drive.
    FMachine.FreeBytes = 0;
    FMachine.SpaceAsked.clear();
    EXPECT_EQ(Check(otDatabase), (TOutcome{ccrNone, L""}));
    EXPECT_TRUE(FMachine.SpaceAsked.empty());
}

// Two product subkeys are tried in turn; the registry is cleared first so that the previous code's
// record is gone.
TEST_F(ComponentChecksTest, XERefusedOverTheUninstallRecordsOfAnotherXE) {
    for (const wchar_t* product :
         {L"{F0BC0F9E-C4A8-485C-93ED-424DB9EA3F75}", L"{6AA003BF-73E5-4911-ADB7-71DD5674DDD4}"}) {
        ClearRegistry();
        Load(true);
        // The record is written after Load, and the next check objects to it, so the uninstall
        // records are read when the check runs.
        EXPECT_EQ(Check(otDatabase), (TOutcome{ccrNone, L""}));
        RegWriteString(HKEY_LOCAL_MACHINE, UninstallKey + product, L"DisplayName",
                       L"Oracle Database 10g Express Edition");
        EXPECT_EQ(Check(otDatabase), (TOutcome{ccrError, RecordsReason})) << testing::PrintToString(product);
        // The same record leaves the standard edition untouched.
        Load(false);
        EXPECT_EQ(Check(otDatabase), (TOutcome{ccrNone, L""})) << "the standard edition does not look";
    }
}

// Either service name alone refuses XE.
TEST_F(ComponentChecksTest, XERefusedOverTheServicesOfAnotherXE) {
    for (const wchar_t* name : {L"OracleServiceXE", L"OracleXETNSListener"}) {
        Load(true);
        {
            const TRegisteredService service(name);
            EXPECT_EQ(Check(otDatabase), (TOutcome{ccrError, ServicesReason})) << testing::PrintToString(name);
            Load(false);
            EXPECT_EQ(Check(otDatabase), (TOutcome{ccrNone, L""})) << "the standard edition does not look";
            // Reloaded as XE inside the scope, so that the check after the service's removal runs
            // under XE.
            Load(true);
        }
        EXPECT_EQ(Check(otDatabase), (TOutcome{ccrNone, L""})) << "the service is gone";
    }
}

// The configuration holds only a scheme; with no server neither kind objects even with no free
// space, and the XE space check never asks.
TEST_F(ComponentChecksTest, AConfigurationWithoutAServerHasNoServerToJudge) {
    TConfigText config;
    config.Tree = L"<Node Components=\"TScheme1Props\"/>";
    config.Components = Scheme(L"Scheme1Props", L"Scheme1", L"scheme.spz");
    Initialize(config.Text());
    FMachine.FreeBytes = 0;
    EXPECT_EQ(Check(otFirstScheme), (TOutcome{ccrNone, L""}));
    EXPECT_EQ(Check(otDatabase), (TOutcome{ccrNone, L""}));
    EXPECT_TRUE(FMachine.SpaceAsked.empty()) << "no XE checks";
}

// Kinds with no checks still answer ccrNone and overwrite the text with an empty one.
TEST_F(ComponentChecksTest, KindsWithoutChecksPass) {
    Load(true);
    for (const TOperationType kind : {otInstantClient, otFirstARM, otVideo5})
        EXPECT_EQ(Check(kind), (TOutcome{ccrNone, L""})) << int(kind);
}

// ---- Schemes

TEST_F(ComponentChecksTest, ASchemeIsLookedForOnlyWhereADatabaseMayHoldIt) {
    struct TCase {
        const char* Name;
        const wchar_t* RecordedServer;  // the edition of the record; null: none
        bool ForeignHome;
        bool Asked;
    };
    // The standard edition is loaded in every case; a record of XE does not count, and a foreign
    // home counts even without any record.
    const TCase cases[] = {
        {"no server and no Oracle software", nullptr, false, false},
        {"a server recorded", L"SE", false, true},
        {"a server of the other edition recorded", L"XE", false, false},
        {"Oracle software of another origin", nullptr, true, true},
    };
    for (const TCase& c : cases) {
        ClearRegistry();
        if (c.RecordedServer) RecordServer(c.RecordedServer);
        // Held in an optional so that only the foreign-home case sets ORACLE_HOME, which goes back
        // to unset at the end of the iteration.
        std::optional<TEnvironmentVariable> oracleHome;
        // Any existing folder in ORACLE_HOME counts as a foreign home, bin folder or not.
        if (c.ForeignHome) oracleHome.emplace(L"ORACLE_HOME", FTemp.Path().c_str());
        Load(false);
        TSchemeUsers users;
        const TInstallComponentCheck checks(users.Query());
        // When asked, the query answers yes, so the check warns with the user derived from
        // SCHEME.SPZ.
        const TOutcome expected = c.Asked ? TOutcome{ccrWarning, SchemeReason(L"SCHEME")} : TOutcome{ccrNone, L""};
        EXPECT_EQ(Check(otFirstScheme, checks), expected) << c.Name;
        EXPECT_EQ(users.Asked, c.Asked ? std::vector<std::wstring>{L"SCHEME"} : std::vector<std::wstring>{}) << c.Name;
    }
}

// Every ".spz", in any case and anywhere in the name, is removed: "x.spz.spz" becomes "x" and
// "a.spzb" becomes "ab", while the remaining letters keep their case.
TEST_F(ComponentChecksTest, TheSchemeUserIsThePackageNameWithoutSpz) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"SCHEME.SPZ", L"SCHEME"}, {L"norvik.Spz", L"norvik"}, {L"x.spz.spz", L"x"},
        {L"a.spzb", L"ab"},         {L"plain", L"plain"},        {L"дані.spz", L"дані"},
    };
    for (const auto& [package, user] : cases) {
        // Loaded with a recorded server so that the user is always asked for.
        Load(false, true, package);
        TSchemeUsers users;
        EXPECT_EQ(Check(otFirstScheme, TInstallComponentCheck(users.Query())),
                  (TOutcome{ccrWarning, SchemeReason(user)}))
            << testing::PrintToString(package);
        // A user that does not exist gives ccrNone with empty text, and the same name is asked for
        // again.
        users.Exist = false;
        EXPECT_EQ(Check(otFirstScheme, TInstallComponentCheck(users.Query())), (TOutcome{ccrNone, L""}));
        EXPECT_EQ(users.Asked, (std::vector<std::wstring>{user, user}));
    }
}

TEST_F(ComponentChecksTest, ANamelessSchemeIsAnAssertionOnceExamined) {
    // Each name becomes empty once ".spz" is removed, and the empty name counts as nameless too.
    for (const wchar_t* package : {L".SPZ", L".spz.Spz", L""}) {
        ClearRegistry();
        Load(false, false, package);
        // With no server recorded and no foreign home, the scheme is never examined, so no
        // assertion is raised.
        EXPECT_EQ(Check(otFirstScheme), (TOutcome{ccrNone, L""})) << "nothing examined without a database";
        Load(false, true, package);
        // The check must throw; reaching ADD_FAILURE means it returned instead.
        try {
            Check(otFirstScheme);
            ADD_FAILURE() << "no assertion for " << testing::PrintToString(package);
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(), L"Assertion failure");
        }
    }
}

TEST_F(ComponentChecksTest, ASchemeKindWithoutAComponentAndADatabaseThatCannotBeAskedPass) {
    // The configuration has two schemes, so the third scheme kind has no component and the query
    // is never called.
    Load(false, true);
    TSchemeUsers users;
    EXPECT_EQ(Check(otThirdScheme, TInstallComponentCheck(users.Query())), (TOutcome{ccrNone, L""}));
    EXPECT_TRUE(users.Asked.empty());

    // The explicit bool return type lets a lambda that only throws still match a query that
    // answers bool.
    const TInstallComponentCheck unreachable([](const std::wstring&) -> bool {
        throw EOSError(L"ORA-12560: TNS:protocol adapter error");
    });
    // A query that throws EOSError counts as no user: both schemes pass with empty text.
    EXPECT_EQ(Check(otFirstScheme, unreachable), (TOutcome{ccrNone, L""}));
    EXPECT_EQ(Check(otSecondScheme, unreachable), (TOutcome{ccrNone, L""}));
}

TEST_F(ComponentChecksTest, WithoutAnOracleClientNoSchemeUserIsFound) {
    // With a recorded server, the default-constructed check finds no user for either scheme.
    Load(false, true);
    EXPECT_EQ(Check(otFirstScheme), (TOutcome{ccrNone, L""}));
    EXPECT_EQ(Check(otSecondScheme), (TOutcome{ccrNone, L""}));
}

// The local database of the stand-in server, asked as SYS with the configured password ("sys").
TEST_F(ComponentChecksTest, TheSchemeUserIsLookedUpInTheLocalDatabase) {
    // A journal entry is the connecting user, a tab, then the statement; the doubled backslashes
    // mean the journal holds a backslash and an n, not line breaks, and the statement is compared
    // whole.
    const std::wstring lookup =
        L"SYS\tbegin select nvl((select 1 from dba_users u where u.username = upper(:user_name)),\\n           0)"
        L"\\n  into :is_user_exists\\n  from dual; end;";
    struct TCase {
        const char* Name;
        std::wstring Package;
        std::function<void(TOracleStandIn&)> Arrange;
        TOutcome Expected;
        bool Asked;
    };
    // The quoted name is bound as :user_name, so the statement text stays the same; the warning
    // keeps the name's own case.
    const TCase cases[] = {
        {"the user exists", L"SCHEME.SPZ", [](TOracleStandIn& server) { server.AddUser(L"SCHEME", L"x", false); },
         {ccrWarning, SchemeReason(L"SCHEME")}, true},
        {"no such user", L"SCHEME.SPZ", [](TOracleStandIn& server) { server.AddUser(L"OTHER", L"x", false); },
         {ccrNone, L""}, true},
        {"a name with a quote goes in whole", L"o'neil.spz",
         [](TOracleStandIn& server) { server.AddUser(L"O'NEIL", L"x", false); }, {ccrWarning, SchemeReason(L"o'neil")},
         true},
        {"the server is down", L"SCHEME.SPZ",
         [](TOracleStandIn& server) {
             server.AddUser(L"SCHEME", L"x", false);
             // When the server is down or the SYS login fails, nothing reaches the journal and the
             // scheme passes without a warning.
             server.SetDown(12541);
         },
         {ccrNone, L""}, false},
        {"SYS has another password", L"SCHEME.SPZ",
         [](TOracleStandIn& server) {
             server.AddUser(L"SCHEME", L"x", false);
             server.AddUser(L"SYS", L"other", true);
         },
         {ccrNone, L""}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh server for each case, set up before the configuration is loaded.
        TOracleStandIn server;
        server.AddUser(L"SYS", L"sys", true);
        c.Arrange(server);
        Load(false, true, c.Package);
        EXPECT_EQ(Check(otFirstScheme), c.Expected);
        // One journal entry when the user was looked up; none when the connection never succeeded.
        EXPECT_EQ(server.Journal(), c.Asked ? std::vector<std::wstring>{lookup} : std::vector<std::wstring>{});
    }
}

// ---- Oracle software of another origin

class ForeignOracleHomesTest : public testing::Test {
protected:
    // Calls CheckForeignOracleHomes directly, with no configuration or core.
    static TOutcome Check() { return Outcome(CheckForeignOracleHomes); }

    TTempFolder FTemp;
    TOracleHomes FHomes{FTemp};
    // As in the other fixture, ORACLE_HOME is removed so that only the registry and the case
    // decide.
    TEnvironmentVariable FNoOracleHome{L"ORACLE_HOME", nullptr};
};

TEST_F(ForeignOracleHomesTest, HomesFromTheRegistry) {
    struct TCase {
        const char* Name;
        std::function<void(const TOracleHomes&)> Arrange;
        std::wstring Listed;  // empty: nothing found
    };
    // Numbered homes are read only under a numeric HOME_COUNTER, which sets how many homes to
    // find: 2 finds HOME0 and HOME2 past a gap, while 1, 0 or a negative value find one, skipping
    // homes with no bin, path or name.
    const TCase cases[] = {
        {"nothing", [](const TOracleHomes&) {}, L""},
        {"counter 2: two numbered homes, a gap between",
         [](const TOracleHomes& homes) {
             homes.Counter(L"2");
             homes.Numbered(0, L"OraHome1", homes.Folder(L"a"));
             homes.Numbered(2, L"OraHome3", homes.Folder(L"c"));
         },
         L"OraHome1: @a\r\nOraHome3: @c\r\n"},
        {"counter 1: the first real home ends the search",
         [](const TOracleHomes& homes) {
             homes.Counter(L"1");
             homes.Numbered(0, L"NoBin", homes.Folder(L"nobin", false));
             homes.Numbered(1, L"NoName", L"");
             homes.Numbered(2, L"", homes.Folder(L"b"));
             homes.Numbered(3, L"Real", homes.Folder(L"c"));
             homes.Numbered(4, L"Later", homes.Folder(L"d"));
         },
         L"Real: @c\r\n"},
        {"counter 0 looks for one home",
         [](const TOracleHomes& homes) {
             homes.Counter(L"0");
             homes.Numbered(0, L"First", homes.Folder(L"a"));
             homes.Numbered(1, L"Second", homes.Folder(L"b"));
         },
         L"First: @a\r\n"},
        {"a negative counter looks for one home",
         [](const TOracleHomes& homes) {
             homes.Counter(L"-3");
             homes.Numbered(5, L"Sixth", homes.Folder(L"f"));
         },
         L"Sixth: @f\r\n"},
        {"no counter: only the KEY_ homes",
         [](const TOracleHomes& homes) {
             homes.Numbered(0, L"Numbered", homes.Folder(L"a"));
             homes.Keyed(L"KEY_OraDb10g_home1", homes.Folder(L"k"));
         },
         L"OraDb10g_home1: @k\r\n"},
        {"a counter that is no number: only the KEY_ homes",
         [](const TOracleHomes& homes) {
             homes.Counter(L"two");
             homes.Numbered(0, L"Numbered", homes.Folder(L"a"));
             homes.Keyed(L"KEY_XE", homes.Folder(L"k"));
         },
         L"XE: @k\r\n"},
        {"KEY_ in any case; removed only as written, and only with a bin folder",
         [](const TOracleHomes& homes) {
             homes.Keyed(L"key_Lower", homes.Folder(L"l"));
             homes.Keyed(L"KEY_NoBin", homes.Folder(L"nobin", false));
             homes.Keyed(L"ODP.NET", homes.Folder(L"o"));
         },
         L"key_Lower: @l\r\n"},
        {"numbered homes first, then the KEY_ homes",
         [](const TOracleHomes& homes) {
             homes.Keyed(L"KEY_Second", homes.Folder(L"k"));
             homes.Counter(L"1");
             homes.Numbered(0, L"First", homes.Folder(L"a"));
         },
         L"First: @a\r\nSecond: @k\r\n"},
    };
    for (const TCase& c : cases) {
        // Each case starts on an empty machine hive, so its homes are the only ones present.
        const TRegistrySandbox registry;  // a clean machine hive for each case
        c.Arrange(FHomes);
        // "@a" becomes the temp folder's path, a backslash and "a", matching the folders made by
        // Folder.
        const std::wstring listed = MultiReplace(c.Listed, {L"@"}, {FTemp.Path() + L"\\"});
        // Finding nothing leaves the text untouched and answers ccrNone; finding homes answers
        // ccrError with the header and the list.
        const TOutcome expected =
            listed.empty() ? TOutcome{ccrNone, L"from before"} : TOutcome{ccrError, ForeignHomesHeader + listed};
        EXPECT_EQ(Check(), expected) << c.Name;
    }
}

TEST_F(ForeignOracleHomesTest, AnOracleHomeInTheEnvironment) {
    const TRegistrySandbox registry;
    {
        // A folder that does not exist in ORACLE_HOME does not count, and the text is left
        // untouched.
        const TEnvironmentVariable oracleHome(L"ORACLE_HOME", (FTemp / L"missing").c_str());
        EXPECT_EQ(Check(), (TOutcome{ccrNone, L"from before"})) << "a folder that does not exist";
    }
    {
        // Any existing folder, with or without bin, and nothing in the registry.
        const TEnvironmentVariable oracleHome(L"ORACLE_HOME", FTemp.Path().c_str());
        // The environment's home makes the check fail but is not listed itself; only registry
        // homes follow the header.
        EXPECT_EQ(Check(), (TOutcome{ccrError, ForeignHomesHeader}));
        FHomes.Keyed(L"KEY_XE", FHomes.Folder(L"xe"));
        EXPECT_EQ(Check(), (TOutcome{ccrError, ForeignHomesHeader + L"XE: " + FTemp.Path() + L"\\xe\r\n"}));
    }
}

}  // namespace
