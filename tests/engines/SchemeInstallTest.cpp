// Scheme installs from real encrypted packages on a medium the test makes, against the stand-in
// Oracle server and the stand-in imp in the recorded Oracle home: the items in their order and as
// their users, the owner's password kept out of the log and off the disk, the record; packages
// that cannot be used and logins that are not plain names, which change nothing; a failing
// command, which stops the items after it; and the uninstall.
#include "engines/SchemeInstall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "EngineFixture.h"
#include "OracleStandIn.h"
#include "engines/InstallClasses.h"
#include "registry/InstallRecords.h"
#include "util/Environment.h"
#include "util/FileSystem.h"
#include "util/Text.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

namespace {

// The record key of the scheme component; the uninstall cases write their own values under it.
const std::wstring SchemeKey = L"Scheme1";
const std::wstring ServerKey = L"Server";

// Name may include a folder, as "sql/tables.sql" does.
struct TPackageFile {
    std::string Name, Content;
};

// The package: the owner SCOTT (password tiger) made by a SYS script, a script of the owner's that
// says IsSysExec with the word True, another of the owner's with a two-line caption, and the dump;
// their Order 3, 1, 2, 4 in file order.
std::vector<TPackageFile> StandardPackage(const std::string& login = "SCOTT") {
    // tables.sql lies under sql/ but is named plainly in its section, and its statements still
    // run. Per the first test, IsSysExec=1 runs as SYS while IsSysExec=True runs as the owner. The
    // #13#10 in a caption shows as a line break. The dump's caption is replaced by the file name.
    return {
        {"SchemeParams.ini",
         "[SCHEME_INFO]\r\nLogin=" + login + "\r\nPassword=tiger\r\n"
         "[tables]\r\nOrder=3\r\nFileName=tables.sql\r\nCaption=Tables#13#10of the scheme\r\n"
         "[owner]\r\nOrder=1\r\nFileName=owner.sql\r\nIsSysExec=1\r\nCaption=Owner\r\n"
         "[synonyms]\r\nOrder=2\r\nFileName=synonyms.sql\r\nIsSysExec=True\r\n"
         "[DUMP]\r\nOrder=4\r\nFileName=scott.dmp\r\nCaption=not shown\r\n"},
        {"owner.sql", "create user SCOTT identified by %SCHEME_PASSWORD%;\r\ngrant connect to SCOTT;\r\n"},
        {"synonyms.sql", "create synonym one for dual;\r\n"},
        {"sql/tables.sql", "create table t1 (x number);\r\ncreate table t2 (y number);\r\n"},
        {"scott.dmp", "EXPORT:V10.02.01"},
    };
}

// The package password comes from a build macro and is encoded in the ANSI code page.
std::string PackagePassword() { return EncodeText(NORVIK_SCHEME_PACKAGE_PASSWORD, CP_ACP); }

// Every entry is encrypted with the same password; the default is the one the install expects.
TZipBuilder Package(const std::vector<TPackageFile>& files, const std::string& password = PackagePassword()) {
    TZipBuilder archive;
    for (const TPackageFile& file : files)
        archive.Add({.Name = file.Name, .Content = file.Content, .Password = password});
    return archive;
}

// Takes the list by value and removes every entry with exactly that name.
std::vector<TPackageFile> Without(std::vector<TPackageFile> files, const std::string& name) {
    std::erase_if(files, [&](const TPackageFile& file) { return file.Name == name; });
    return files;
}

// Whether the values occur in the sequence in this order (others may stand between them).
bool InOrder(const std::vector<int>& sequence, const std::vector<int>& values) {
    auto at = sequence.begin();
    for (const int value : values) {
        at = std::find(at, sequence.end(), value);
        if (at == sequence.end()) return false;
    }
    return true;
}

// The fixture redirects TEMP, loads a server and a scheme component, and records a server home
// that holds imp.
class SchemeInstallTest : public TEngineFixture {
protected:
    SchemeInstallTest() : FSavedTemp(ProcessEnvironmentVariable(L"TEMP").value_or(L"")) {
        // The package's working folder goes into a temporary folder the test can look into.
        ForceDirectories(TempFolder());
        SetEnvironmentVariableW(L"TEMP", TempFolder().c_str());
        TConfigText config;
        config.Tree = L"<Node Components=\"TServerProps TScheme1Props\"/>";
        config.Components =
            ServerElement(L"Сервер", ServerKey, false) + SchemeElement(L"Scheme1Props", L"Облік", SchemeKey);
        // &amp;1 is the login, so for SCOTT this yields the journal's "drop user SCOTT cascade".
        config.Extra = L"<Oracle><ManagementScripts><DropSchema>drop user &amp;1 cascade;\r\n</DropSchema>"
                       L"</ManagementScripts></Oracle>";
        Load(config);
        // The SYS password the scheme install uses; the password test checks it never reaches the
        // log.
        UI.SysPassword = L"manager";
        // The server's Oracle home, with the stand-in imp.
        const std::wstring home = FTemp / L"OraHome";
        ForceDirectories(home + L"\\BIN");
        CopyFileW((TestBinDir() + L"\\tests\\imp\\imp.exe").c_str(), (home + L"\\BIN\\imp.exe").c_str(), FALSE);
        WriteInstalledValues(ServerKey, {L"ORACLE_HOME"}, {home});
    }
    // Only the package is deleted here; the working folders must already be gone, which the tests
    // check with IsFolderEmpty.
    ~SchemeInstallTest() override {
        DeleteFileW(PackagePath().c_str());
        SetEnvironmentVariableW(L"TEMP", FSavedTemp.c_str());
    }

    std::wstring TempFolder() const { return FTemp / L"Temp"; }
    static std::wstring PackagePath() { return GetSetupDir() + L"Files\\scheme\\scheme.spz"; }
    // The scheme folder is made first, because the package is saved into it.
    void PutPackage(const TZipBuilder& package) {
        ForceDirectories(ExtractFileDir(PackagePath()));
        package.Save(PackagePath());
    }

    std::unique_ptr<TCustomInstall> Operation() { return CreateInstallByType(otFirstScheme); }
    std::string LogText() const { return ReadBytes(GetInstallerCore().GetInstallManager().GetLogFileName()); }
    std::wstring LogFolder() const { return GetInstallerCore().GetInstallManager().GetLogFolder(); }
    std::wstring RecordedLogin() const { return ReadInstalledValue(SchemeKey, L"Login"); }
    // Calls with Percent -1 carry only text and are left out.
    std::vector<int> Percents() const {
        std::vector<int> percents;
        for (const TProgressCall& call : UI.Calls)
            if (call.Percent != -1) percents.push_back(call.Percent);
        return percents;
    }

    TOracleStandIn FServer;
    std::vector<std::wstring> Warnings;

private:
    // Every warning the operation raises is collected so a test can count them.
    void Warn(const std::wstring& text) override { Warnings.push_back(text); }

    std::wstring FSavedTemp;
};

// The parameters of the imp run in the journal, by keyword: " KEYWORD=value" each, a value may
// hold blanks.
std::map<std::wstring, std::wstring> ImportParameters(const std::wstring& journalLine) {
    std::map<std::wstring, std::wstring> parameters;
    const std::wstring text = journalLine.substr(journalLine.find(L"\timp") + 4);
    const auto isKeywordAt = [&](size_t blank) {
        size_t end = blank + 1;
        while (end < text.size() && text[end] >= L'A' && text[end] <= L'Z') ++end;
        // At least one uppercase letter, then '=' right after, before the text ends.
        return end > blank + 1 && end < text.size() && text[end] == L'=';
    };
    for (size_t start = 0; start < text.size();) {
        size_t next = text.find(L' ', start + 1);
        while (next != std::wstring::npos && !isKeywordAt(next)) next = text.find(L' ', next + 1);
        // start + 1 skips the blank that opened the word.
        const std::wstring word = text.substr(start + 1, std::min(next, text.size()) - start - 1);
        parameters[word.substr(0, word.find(L'='))] = word.substr(word.find(L'=') + 1);
        // When no blank is left, next is npos and start moves to the end, which ends the loop.
        start = std::min(next, text.size());
    }
    return parameters;
}

TEST_F(SchemeInstallTest, TheItemsRunInTheirOrderAsTheirUsersAndTheSchemeIsRecorded) {
    // The existing SCOTT makes the install drop the owner first.
    FServer.AddUser(L"SCOTT", L"old", false);  // a scheme of an earlier install
    PutPackage(Package(StandardPackage()));
    const std::unique_ptr<TCustomInstall> install = Operation();
    ASSERT_NE(dynamic_cast<TSchemeInstall*>(install.get()), nullptr);
    EXPECT_TRUE(HasInstallClass(otScheme5));

    EXPECT_TRUE(install->Install());
    const std::vector<std::wstring> journal = FServer.Journal();
    // Seven lines: the drop, two owner statements, the synonym, two tables, and the imp run.
    ASSERT_EQ(journal.size(), 7u);
    // The items run in Order 1, 2, 3, 4, not in file order, each as the user its IsSysExec value
    // selects.
    EXPECT_THAT(std::vector<std::wstring>(journal.begin(), journal.end() - 1),
                ElementsAre(L"SYS\tdrop user SCOTT cascade", L"SYS\tcreate user SCOTT identified by tiger",
                            L"SYS\tgrant connect to SCOTT", L"SCOTT\tcreate synonym one for dual",
                            L"SCOTT\tcreate table t1 (x number)", L"SCOTT\tcreate table t2 (y number)"));
    EXPECT_THAT(journal.back(), StartsWith(L"SCOTT\timp "));
    const std::map<std::wstring, std::wstring> import = ImportParameters(journal.back());
    // The owner's password is masked even in the imp command line the server journal shows.
    EXPECT_EQ(import.at(L"USERID"), L"SCOTT/******");
    EXPECT_EQ(import.at(L"FROMUSER"), L"SCOTT");
    EXPECT_EQ(import.at(L"TOUSER"), L"SCOTT");
    EXPECT_EQ(import.at(L"GRANTS"), L"N");
    EXPECT_EQ(ExtractFileName(import.at(L"FILE")), L"scott.dmp");
    // The imp log goes into the install's log folder, named after the login.
    EXPECT_EQ(import.at(L"LOG"), LogFolder() + L"import_SCOTT.log");
    EXPECT_THAT(ReadBytes(LogFolder() + L"import_SCOTT.log"),
                HasSubstr("Import terminated successfully without warnings."));

    EXPECT_EQ(RecordedLogin(), L"SCOTT");
    EXPECT_EQ(ReadInstalledValue(SchemeKey, L"ConfigVersion"), L"1.0");
    const std::vector<std::wstring> texts = UI.Texts();
    for (const wchar_t* text : {L"Видобуток налаштувань схеми БД", L"Видалення схеми", L"Owner",
                                L"Tables\r\nof the scheme", L"Встановлення довідників scott.dmp"})
        EXPECT_THAT(texts, testing::Contains(text));
    // The dump's own caption is never shown.
    EXPECT_THAT(texts, Not(testing::Contains(L"not shown")));
    // The drop at 15, then the four items share the rest up to 85 (18 each from 15).
    EXPECT_TRUE(InOrder(Percents(), {10, 15, 33, 51, 69, 87, 100})) << testing::PrintToString(Percents());
    EXPECT_TRUE(Warnings.empty());
}

TEST_F(SchemeInstallTest, TheOwnersPasswordReachesTheServerAndImpButNeitherTheLogNorTheDisk) {
    FServer.AddUser(L"SCOTT", L"old", false);
    PutPackage(Package(StandardPackage()));
    EXPECT_TRUE(Operation()->Install());

    EXPECT_TRUE(FServer.HasUser(L"SCOTT"));
    EXPECT_THAT(FServer.Journal().at(1), HasSubstr(L"identified by tiger"));
    const std::string log = LogText();
    EXPECT_THAT(log, Not(HasSubstr("tiger")));
    EXPECT_THAT(log, Not(HasSubstr("manager")));
    // The filled-in statement appears in the log with the password masked.
    EXPECT_THAT(log, HasSubstr("create user SCOTT identified by ******"));
    // imp took the credentials from a parameter file in the package's working folder, gone now
    // with the folder.
    const std::map<std::wstring, std::wstring> import = ImportParameters(FServer.Journal().back());
    const std::wstring parameterFile = import.at(L"PARFILE");
    // The parameter file lies in a working folder directly under TEMP, beside the extracted dump.
    EXPECT_EQ(ExtractFileDir(ExtractFileDir(parameterFile)), TempFolder());
    EXPECT_EQ(ExtractFileDir(parameterFile), ExtractFileDir(import.at(L"FILE")));
    EXPECT_FALSE(FileExists(parameterFile));
    for (const std::wstring& deleted : FileOperations(LastOperationEntry(), L"DeleteFile"))
        EXPECT_THAT(deleted, Not(HasSubstr(parameterFile))) << "gone before the working folder";
    // The working folder is removed in a single RemoveDir entry, whose value ends in " True".
    EXPECT_THAT(FileOperations(LastOperationEntry(), L"RemoveDir"),
                ElementsAre(IncludeTrailingBackslash(ExtractFileDir(parameterFile)) + L" True"));
    // The only command run is imp: it reads its credentials through parfile and logs result 0.
    const std::vector<const TNodeList*> commands = Descendants(LastOperationEntry(), L"ExecuteScript");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_THAT(commands[0]->GetValue(), HasSubstr(L"parfile=\"" + parameterFile + L"\" fromuser=SCOTT touser=SCOTT"));
    EXPECT_EQ(Child(*commands[0], L"Result").GetValue(), L"0");
    EXPECT_TRUE(IsFolderEmpty(TempFolder())) << "the working folder is removed";
}

TEST_F(SchemeInstallTest, AFailedImportFailsTheInstallAndShowsInTheLog) {
    FServer.AddUser(L"SCOTT", L"old", false);
    // imp now exits with code 1.
    FServer.FailImport(1);
    PutPackage(Package(StandardPackage()));
    EXPECT_FALSE(Operation()->Install());
    const TNodeList& command = *Descendants(LastOperationEntry(), L"ExecuteScript").at(0);
    EXPECT_EQ(Child(command, L"Result").GetValue(), L"1");
    EXPECT_THAT(Child(command, L"Output").GetValue(), HasSubstr(L"IMP-00000: Import terminated unsuccessfully"));
    EXPECT_THAT(ReadBytes(LogFolder() + L"import_SCOTT.log"), HasSubstr("IMP-00000: Import terminated unsuccessfully"));
    // An empty login read back means the scheme was not recorded.
    EXPECT_EQ(RecordedLogin(), L"") << "no record of a scheme whose data did not arrive";
}

TEST_F(SchemeInstallTest, APackageThatCannotBeUsedChangesNothing) {
    const struct {
        const char* Name;
        std::optional<TZipBuilder> Package;
        // Bytes is written only when it is non-empty; "missing" has neither a package nor bytes,
        // so no file exists.
        std::string Bytes;  // when there is no package
        std::wstring Warning;
    } cases[] = {
        {"missing", std::nullopt, "", L"Не вдалося відкрити ZIP-архів"},
        {"not a ZIP archive", std::nullopt, "MZ not an archive", L"не є ZIP-архівом"},
        {"another password", Package(StandardPackage(), "other"), "", L"невірний пароль"},
        {"no SchemeParams.ini", Package(Without(StandardPackage(), "SchemeParams.ini")), "",
         L"немає файлу SchemeParams.ini"},
        {"no SCHEME_INFO",
         Package({{"SchemeParams.ini", "[scheme_inf]\r\nLogin=SCOTT\r\n[owner]\r\nFileName=owner.sql\r\n"},
                  {"owner.sql", "select 1 from dual;"}}),
         "", L"немає розділу SCHEME_INFO"},
        {"a script file missing", Package(Without(StandardPackage(), "synonyms.sql")), "",
         L"немає файлу \"synonyms.sql\", названого в розділі synonyms"},
        {"a file outside the package",
         Package({{"SchemeParams.ini", "[SCHEME_INFO]\r\nLogin=SCOTT\r\n[owner]\r\nFileName=..\\owner.sql\r\n"},
                  {"owner.sql", "select 1 from dual;"}}),
         "", L"немає файлу \"..\\owner.sql\""},
    };
    // SCOTT exists, so an empty journal proves that not even the drop was sent.
    FServer.AddUser(L"SCOTT", L"old", false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The previous case's package is removed first.
        DeleteFileW(PackagePath().c_str());
        if (c.Package) PutPackage(*c.Package);
        if (!c.Bytes.empty()) WriteBytes(PackagePath(), c.Bytes);
        Warnings.clear();
        EXPECT_FALSE(Operation()->Install());
        // Each case raises exactly one warning, and the same text is logged under LoadPackage.
        ASSERT_EQ(Warnings.size(), 1u);
        EXPECT_THAT(Warnings[0], HasSubstr(c.Warning));
        const std::vector<const TNodeList*> logged = Descendants(LastOperationEntry(), L"LoadPackage");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_THAT(logged[0]->GetValue(), HasSubstr(c.Warning));
        EXPECT_THAT(FServer.Journal(), IsEmpty()) << "nothing dropped";
        EXPECT_FALSE(InstalledRecordExists(SchemeKey));
        // Extraction leaves no working folder behind on any of these failures.
        EXPECT_TRUE(IsFolderEmpty(TempFolder()));
    }
}

TEST_F(SchemeInstallTest, AFailedCommandSkipsTheItemsAfterIt) {
    const struct {
        const char* Name;
        bool SchemeExists;
        std::wstring FailingText;
        // Run counts the statements the server received, the failing one included.
        size_t Run;  // statements the server received
    } cases[] = {
        {"the drop", false, L"", 1},
        {"the owner's synonym", true, L"create synonym", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case builds its own server object and checks its journal, so the counts start from
        // zero.
        TOracleStandIn server;
        if (c.SchemeExists) server.AddUser(L"SCOTT", L"old", false);
        if (!c.FailingText.empty()) server.FailStatements(1031, c.FailingText);
        PutPackage(Package(StandardPackage()));
        EXPECT_FALSE(Operation()->Install());
        EXPECT_EQ(server.Journal().size(), c.Run);
        // Exactly one command error is logged, and the dump's log file is never made.
        EXPECT_EQ(Descendants(LastOperationEntry(), L"OracleCommandERROR").size(), 1u);
        EXPECT_FALSE(InstalledRecordExists(SchemeKey));
        EXPECT_FALSE(FileExists(LogFolder() + L"import_SCOTT.log")) << "the dump was skipped";
        EXPECT_TRUE(IsFolderEmpty(TempFolder()));
    }
}

TEST_F(SchemeInstallTest, ALoginThatIsNotAPlainNameChangesNothing) {
    FServer.AddUser(L"SCOTT", L"old", false);
    // The cases are an empty login, a login followed by SQL, and one with a slash and an @.
    for (const std::string login : {"", "SCOTT cascade; drop user SYS", "SCOTT/x@db"}) {
        SCOPED_TRACE(login);
        PutPackage(Package(StandardPackage(login)));
        EXPECT_FALSE(Operation()->Install());
        // The refused login is logged once under SchemeLogin, and nothing reaches the server.
        EXPECT_EQ(Descendants(LastOperationEntry(), L"SchemeLogin").size(), 1u);
        EXPECT_THAT(FServer.Journal(), IsEmpty());
        EXPECT_FALSE(InstalledRecordExists(SchemeKey));
        EXPECT_TRUE(IsFolderEmpty(TempFolder()));
    }
}

// A drop script written as a PL/SQL block that forgives a missing owner (ORA-01918) lets the first
// install of a scheme go on, and still drops an owner that is there.
TEST_F(SchemeInstallTest, ADropBlockThatForgivesAMissingOwnerLetsTheFirstInstallGoOn) {
    // This configuration replaces the fixture's with a drop script in block form.
    TConfigText config;
    config.Tree = L"<Node Components=\"TServerProps TScheme1Props\"/>";
    config.Components =
        ServerElement(L"Сервер", ServerKey, false) + SchemeElement(L"Scheme1Props", L"Облік", SchemeKey);
    config.Extra = L"<Oracle><ManagementScripts><DropSchema>begin\r\n"
                   L"  execute immediate 'drop user &amp;1 cascade';\r\n"
                   L"exception\r\n  when others then\r\n    if sqlcode != -1918 then raise; end if;\r\nend;\r\n/\r\n"
                   L"</DropSchema></ManagementScripts></Oracle>";
    Load(config);
    PutPackage(Package(StandardPackage()));

    // No SCOTT exists, so the drop raises ORA-01918; the block swallows it and the install goes
    // on.
    ASSERT_TRUE(Operation()->Install()) << "no owner to drop yet";
    ASSERT_TRUE(FServer.HasUser(L"SCOTT"));
    // The uninstall runs the same block, which now finds SCOTT and drops it.
    ASSERT_TRUE(Operation()->Uninstall());
    EXPECT_FALSE(FServer.HasUser(L"SCOTT"));
}

// An install can end at any moment (a crash, a power loss): the record names the package's working
// folder, which holds the owner's password, and the owner before either is made, and the uninstall
// of the record such an install left removes both.
TEST_F(SchemeInstallTest, TheRecordNamesTheWorkingFolderAndTheOwnerBeforeTheyAreMadeForAnInterruptedInstall) {
    FServer.AddUser(L"SCOTT", L"old", false);  // a scheme of an earlier install
    PutPackage(Package(StandardPackage()));
    std::map<std::wstring, std::wstring> recorded;
    bool folderThere = false;
    size_t statementsThen = 0;
    // The hook fires when the drop's progress text appears, before any statement is sent. It
    // captures the record and whether the working folder already holds the extracted settings.
    UI.OnProgress = [&](const TProgressCall& call) {
        if (call.Text != L"Видалення схеми") return;
        for (const std::wstring name : {L"Login", L"ConfigVersion", L"WorkingFolder"})
            recorded[name] = ReadInstalledValue(SchemeKey, name);
        // WorkingFolder ends in a backslash, so the file name is appended directly.
        folderThere = FileExists(recorded[L"WorkingFolder"] + L"SchemeParams.ini");
        statementsThen = FServer.Journal().size();
    };
    ASSERT_TRUE(Operation()->Install());
    UI.OnProgress = nullptr;

    EXPECT_EQ(recorded[L"Login"], L"SCOTT");
    EXPECT_EQ(recorded[L"ConfigVersion"], L"1.0");
    EXPECT_EQ(ExtractFileDir(ExtractFileDir(recorded[L"WorkingFolder"])), TempFolder());
    EXPECT_TRUE(folderThere);
    EXPECT_EQ(statementsThen, 0u) << "recorded before the owner is dropped and made";
    // After a finished install, WorkingFolder is cleared while Login stays.
    EXPECT_EQ(ReadInstalledValue(SchemeKey, L"WorkingFolder"), L"") << "the folder is gone";
    EXPECT_EQ(RecordedLogin(), L"SCOTT");

    // What an install ended after the owner was made leaves.
    ASSERT_TRUE(Operation()->Uninstall());
    WriteInstalledValues(SchemeKey, {L"Login", L"ConfigVersion", L"WorkingFolder"},
                         {recorded[L"Login"], recorded[L"ConfigVersion"], recorded[L"WorkingFolder"]});
    ForceDirectories(recorded[L"WorkingFolder"]);
    WriteBytes(recorded[L"WorkingFolder"] + L"SchemeParams.ini", "Password=tiger");
    FServer.AddUser(L"SCOTT", L"tiger", false);

    // The uninstall must remove the recorded working folder as well as drop the owner and the
    // record.
    EXPECT_TRUE(Operation()->Uninstall());
    EXPECT_TRUE(IsFolderEmpty(TempFolder()));
    EXPECT_FALSE(FServer.HasUser(L"SCOTT"));
    EXPECT_FALSE(InstalledRecordExists(SchemeKey));
}

TEST_F(SchemeInstallTest, TheUninstallDropsTheRecordedOwner) {
    const struct {
        std::wstring Login;
        bool Succeeds;
        std::vector<std::wstring> Journal;
        bool RecordKept;
    } cases[] = {
        {L"SCOTT", true, {L"SYS\tdrop user SCOTT cascade"}, false},
        {L"", true, {}, false},
        {L"SCOTT cascade; drop user SYS", false, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Login));
        TOracleStandIn server;
        server.AddUser(L"SCOTT", L"tiger", false);
        WriteInstalledValues(SchemeKey, {L"Login", L"ConfigVersion"}, {c.Login, L"1.0"});
        EXPECT_EQ(Operation()->Uninstall(), c.Succeeds);
        EXPECT_THAT(server.Journal(), ElementsAreArray(c.Journal));
        EXPECT_EQ(InstalledRecordExists(SchemeKey), c.RecordKept);
        // SCOTT survives exactly when nothing was sent.
        EXPECT_EQ(server.HasUser(L"SCOTT"), c.Journal.empty());
        if (c.Login.empty()) {
            EXPECT_THAT(Child(LastOperationEntry(), L"DropScheme").GetValue(), HasSubstr(L"немає логіна"));
        }
        // The record is deleted after each case, because the third case keeps it.
        DeleteInstalledRecord(SchemeKey);
    }
}

}  // namespace
