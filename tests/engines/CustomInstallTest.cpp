// The install operation framework on an operation whose own work the test decides: the install,
// repair and uninstall sequences, what reaches the progress page and the log, the event scripts
// run hidden through cmd with their output captured, and the commands and files the engines log.
#include "engines/CustomInstall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "TempFolder.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/Text.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// An operation whose work is what the test sets, for install, uninstall and repair alike.
class TScriptedInstall : public TCustomInstall {
public:
    // The name given to the base becomes the name of the operation's entry under Main.
    explicit TScriptedInstall(TOperationType kind) : TCustomInstall(kind, L"TScriptedInstall") {}

    // Always answers that no file is in use, with no modules listed.
    bool IsUsingFiles(const std::wstring&, std::vector<TModuleUse>&) override { return false; }

    using TCustomInstall::Log;
    using TCustomInstall::LogFile;
    using TCustomInstall::RunCommand;

    // Work decides the result of every Do* hook. The default succeeds; a test swaps in a lambda
    // that returns false or throws to drive the failure paths.
    std::function<bool()> Work = [] { return true; };
    // Holds the hook names in call order, so a test can see exactly which step the framework ran.
    std::vector<std::wstring> Calls;

protected:
    bool DoInstall() override { return Run(L"DoInstall"); }
    bool DoUninstall() override { return Run(L"DoUninstall"); }
    bool DoRepair() override { return Run(L"DoRepair"); }

private:
    bool Run(const wchar_t* name) {
        // The name is recorded before Work runs, so the call is listed even when Work throws.
        Calls.push_back(name);
        return Work();
    }
};

// The tests pass it out:, err:, cwd and exit: arguments and expect that output and that exit code
// back.
std::wstring SleeperPath() { return TestBinDir() + L"\\tests\\fixture_sleeper.exe"; }

class CustomInstallTest : public TEngineFixture {
protected:
    // The application otFirstARM, installed by default into the test's folder "App", with the
    // component's further attributes.
    void LoadApplication(const std::wstring& attributes = {}) {
        // Each call builds a fresh configuration and core through Load and replaces FInstall, so a
        // loop gets a clean operation and log every time.
        TConfigText config;
        config.Tree = L"<Node Components=\"TArm1Props\"/>";
        // The default path is given without a trailing separator; the operation's path gains one,
        // giving "App\".
        config.Components =
            ArmElement(L"Arm1Props", L"Програма", L"App", Attribute(L"DefaultInstallPath", FTemp / L"App") + attributes);
        Load(config);
        // The operation is created after Load so that it reads the new core's configuration.
        FInstall = std::make_unique<TScriptedInstall>(otFirstARM);
    }

    // This is the last entry under Main, which is the operation's own only once it has logged
    // something.
    const TNodeList& Entry() const { return LastOperationEntry(); }

    std::unique_ptr<TScriptedInstall> FInstall;
};

// The outcome the closing "Action" entry of the operation's log tells; empty without one.
std::wstring ClosingOutcome(const TNodeList& entry) {
    // The entry must have at least one child. The first "Result" attribute of its last child is
    // returned.
    for (const auto& [name, value] : entry.Items(entry.Count() - 1).Attributes())
        if (name == L"Result") return value;
    return L"";
}

TEST_F(CustomInstallTest, CreationTakesTheDefaultPathAndTheFirstLogAddsTheOperationsEntryUnderMain) {
    // The count is taken before loading, so the check shows that neither loading nor creating the
    // operation adds an entry.
    const size_t entriesBefore = GetMainLogNode().Count();
    LoadApplication();
    EXPECT_EQ(FInstall->GetInstallPath(), FTemp / L"App\\");
    EXPECT_EQ(FInstall->Kind(), otFirstARM);
    EXPECT_EQ(GetMainLogNode().Count(), entriesBefore) << "no entry before the operation logs";
    // The entry under Main appears only with this first log call.
    FInstall->Log(L"перший запис", L"");
    ASSERT_EQ(GetMainLogNode().Count(), entriesBefore + 1);
    EXPECT_EQ(Entry().GetName(), L"TScriptedInstall");
    EXPECT_EQ(Entry().GetValue(), L"Програма");
    EXPECT_EQ(Entry().Attributes().at(0).first, L"TIME");
    // A missing trailing backslash is appended: "D:\Інше" is stored as "D:\Інше\".
    FInstall->SetInstallPath(L"D:\\Інше");
    EXPECT_EQ(FInstall->GetInstallPath(), L"D:\\Інше\\");
}

TEST_F(CustomInstallTest, EntriesStandInTheOrderTheOperationsRun) {
    LoadApplication();
    // Entries are ordered by the first log call, not by creation: second logs first, so its entry
    // stands before FInstall's.
    TScriptedInstall second(otFirstARM);  // created later, run first, as an uninstall does
    second.Log(L"другий", L"");
    FInstall->Log(L"перший", L"");
    const TNodeList& main = GetMainLogNode();
    ASSERT_GE(main.Count(), 2u);
    EXPECT_EQ(main.Items(main.Count() - 2).Items(0).GetValue(), L"другий");
    EXPECT_EQ(main.Items(main.Count() - 1).Items(0).GetValue(), L"перший");
}

TEST_F(CustomInstallTest, InstallWithoutScriptsReportsEveryStepAndLogsTheEmptyEvents) {
    LoadApplication();
    EXPECT_TRUE(FInstall->Install());
    EXPECT_FALSE(FInstall->Failed());
    EXPECT_THAT(FInstall->Calls, ElementsAre(L"DoInstall"));
    // The bar moves to 5 once the empty before-event is done and to 100 after the after-event; the
    // result text then comes at 100.
    EXPECT_THAT(UI.Calls, ElementsAre(TProgressCall{0, L"Встановлення Програма"},
                                      TProgressCall{0, L"Підготовка налаштувань встановлення"}, TProgressCall{5, L""},
                                      TProgressCall{5, L"Додаткова реєстрація компонентів"}, TProgressCall{100, L""},
                                      TProgressCall{100, L"Встановлення Програма закінчено успішно"}));
    // The pause after each report is the progress page's: the operation adds none of its own.
    EXPECT_TRUE(FClock.Pauses.empty());
    // Even without scripts each event gets its own entry, valued EMPTY, between an opening and a
    // closing Action.
    EXPECT_THAT(ChildNames(Entry()), ElementsAre(L"Action", L"OnBeforeInstall", L"OnAfterInstall", L"Action"));
    EXPECT_EQ(Child(Entry(), L"OnBeforeInstall").GetValue(), L"EMPTY");
    EXPECT_EQ(Child(Entry(), L"Action").GetValue(), L"");
    EXPECT_TRUE(Entry().Items(0).Attributes().empty()) << "the opening entry tells no outcome";
    EXPECT_EQ(ClosingOutcome(Entry()), L"True");
    // The log file holds the same tree.
    const std::string log = ReadBytes(GetInstallerCore().GetInstallManager().GetLogFileName());
    EXPECT_THAT(log, HasSubstr("<OnAfterInstall TIME="));
}

TEST_F(CustomInstallTest, AFailedOrRaisingInstallSkipsTheAfterScriptAndEndsFailed) {
    const struct {
        std::function<bool()> Work;
        std::vector<std::wstring> Entries;
    } cases[] = {
        {[] { return false; }, {L"Action", L"OnBeforeInstall", L"Action"}},
        {[]() -> bool { throw EOSError(L"Диск заповнено", ERROR_DISK_FULL); },
         {L"Action", L"OnBeforeInstall", L"Install", L"Action"}},
    };
    for (const auto& c : cases) {
        // A reload per case gives a fresh core and log, so Entry() and the closing outcome belong
        // to this case only.
        LoadApplication();
        FInstall->Work = c.Work;
        EXPECT_FALSE(FInstall->Install());
        EXPECT_TRUE(FInstall->Failed());
        // In neither case does OnAfterInstall appear. The throwing case adds an Install entry that
        // carries the exception.
        EXPECT_EQ(ChildNames(Entry()), c.Entries);
        EXPECT_EQ(ClosingOutcome(Entry()), L"False");
        EXPECT_EQ(UI.Calls.back(), (TProgressCall{100, L"Встановлення Програма закінчено невдало"}));
        // Clearing the calls makes the next case's back() its own final report.
        UI.Calls.clear();
    }
    // After the loop Entry() is the throwing case's. The text is the exception's class name, a
    // colon and its message.
    EXPECT_EQ(Child(Entry(), L"Install").GetValue(), L"EOSError: Диск заповнено");
}

TEST_F(CustomInstallTest, UninstallRunsTheAfterScriptWhateverTheWorkGave) {
    LoadApplication();
    FInstall->Work = [] { return false; };
    EXPECT_FALSE(FInstall->Uninstall());
    EXPECT_TRUE(FInstall->Failed());
    // Unlike install, the after-event runs even though the work returned false.
    EXPECT_THAT(ChildNames(Entry()), ElementsAre(L"Action", L"OnBeforeUninstall", L"OnAfterUninstall", L"Action"));
    EXPECT_EQ(ClosingOutcome(Entry()), L"False");
    EXPECT_THAT(UI.Texts(), ElementsAre(L"Видалення Програма", L"Підготовка налаштувань видалення",
                                        L"Додаткове видалення компонентів", L"Видалення Програма закінчено невдало"));

    // Uninstall catches the throw, returns false, and logs the exception under an Uninstall entry.
    FInstall->Work = []() -> bool { throw EAssertionFailed(L"Зламано"); };
    EXPECT_FALSE(FInstall->Uninstall());
    EXPECT_EQ(Child(Entry(), L"Uninstall").GetValue(), L"EAssertionFailed: Зламано");

    // The same object is reused, and a later success clears Failed.
    FInstall->Work = [] { return true; };
    EXPECT_TRUE(FInstall->Uninstall());
    EXPECT_FALSE(FInstall->Failed());
}

TEST_F(CustomInstallTest, RepairLetsAnExceptionThroughAfterResettingTheAction) {
    LoadApplication();
    EXPECT_TRUE(FInstall->Repair());
    EXPECT_EQ(UI.Texts().back(), L"Відновлення Програма закінчено успішно");
    EXPECT_THAT(ChildNames(Entry()), ElementsAre(L"Action", L"OnBeforeRepair", L"OnAfterRepair", L"Action"));

    // A reload gives the throwing repair an entry of its own.
    LoadApplication();
    FInstall->Work = []() -> bool { throw EOSError(L"Немає доступу"); };
    // Unlike install and uninstall, repair lets the exception out. It still closes the Action and
    // skips OnAfterRepair.
    EXPECT_THROW(FInstall->Repair(), EOSError);
    EXPECT_THAT(ChildNames(Entry()), ElementsAre(L"Action", L"OnBeforeRepair", L"Action"));
    EXPECT_EQ(ClosingOutcome(Entry()), L"False") << "an exception ends the action failed";
    // The reset action is there for the next one.
    FInstall->Work = [] { return true; };
    // An install on the same object after the throw succeeds and shows its own text.
    EXPECT_TRUE(FInstall->Install());
    EXPECT_EQ(UI.Texts().back(), L"Встановлення Програма закінчено успішно");
}

TEST_F(CustomInstallTest, EventScriptsRunHiddenWithTheirOutputAndExitCodeLogged) {
    // cmd reads variable names in any case; the placeholder is replaced only as written.
    SetEnvironmentVariableW(L"install_path", L"not replaced");
    // The before-script prints the install path plus "bin", the inherited variable and the log
    // folder. It writes "failure" to standard error and exits with 3. The after-script writes a
    // file into App.
    LoadApplication(Attribute(L"BeforeInstallScript",
                              L"@echo off\r\necho %INSTALL_PATH%bin\r\necho %install_path%\r\necho %LOG_PATH%\r\n"
                              L"echo failure 1>&2\r\nexit /b 3") +
                    Attribute(L"AfterInstallScript", L"echo done> \"%INSTALL_PATH%after.txt\""));
    // The after-script writes into App, so the folder must exist first.
    ForceDirectories(FTemp / L"App");
    // This is read before the install so the batch file's folder can be compared with it.
    const std::wstring temp = GetTempFolder(true);
    EXPECT_TRUE(FInstall->Install()) << "an exit code is only logged";
    SetEnvironmentVariableW(L"install_path", nullptr);

    // With scripts the events are logged as InstallEvent entries, and their value names the event.
    EXPECT_THAT(ChildNames(Entry()), ElementsAre(L"Action", L"InstallEvent", L"InstallEvent", L"Action"));
    const TNodeList& before = Entry().Items(1);
    EXPECT_EQ(before.GetValue(), L"OnBeforeInstall");
    const TNodeList& command = Child(before, L"ExecuteScript");
    EXPECT_THAT(command.GetValue(), testing::StartsWith(L"\"" + temp + L"norvik_event_{"));
    EXPECT_THAT(command.GetValue(), testing::EndsWith(L"}.bat\""));
    // Standard error follows standard output. "failure " keeps the space that echo prints before
    // the redirection.
    EXPECT_EQ(Child(command, L"Output").GetValue(),
              FTemp / L"App\\bin\r\nnot replaced\r\n" + GetInstallerCore().GetInstallManager().GetLogFolder() +
                  L"\r\nfailure \r\n");
    EXPECT_EQ(Child(command, L"Result").GetValue(), L"3");
    EXPECT_EQ(Child(Child(Entry().Items(2), L"ExecuteScript"), L"Result").GetValue(), L"0");
    // The file holds no trailing space because "done>" has none before the redirection.
    EXPECT_EQ(ReadBytes(FTemp / L"App\\after.txt"), "done\r\n");

    // The bar stands at each event's target after its script; the batch files are gone.
    EXPECT_THAT(UI.Calls, testing::Contains(TProgressCall{5, L""}));
    // The -1 entry is a text-only report, made while the script runs.
    EXPECT_THAT(UI.Calls, testing::Contains(TProgressCall{-1, L"Підготовка налаштувань встановлення"}));
    WIN32_FIND_DATAW found;
    // INVALID_HANDLE_VALUE here means no batch file with the event prefix is left in the temp
    // folder.
    EXPECT_EQ(FindFirstFileW((temp + L"norvik_event_{*}.bat").c_str(), &found), INVALID_HANDLE_VALUE);
}

// A run ended half-way (a crash, a power loss) while its event script ran leaves the batch file:
// the next operation deletes it, and leaves other batch files alone.
TEST_F(CustomInstallTest, TheBatchFileOfAnInterruptedEventScriptGoesWithTheNextOperation) {
    LoadApplication(L"");
    ForceDirectories(FTemp / L"App");
    // Both files are in the same temp folder; only the name with the event prefix and braces
    // matches the cleanup.
    const std::wstring left = GetTempFolder(true) + L"norvik_event_{0}.bat",
                       other = GetTempFolder(true) + L"other_{0}.bat";
    WriteBytes(left, "echo left");
    WriteBytes(other, "echo other");

    // An uninstall also does the cleanup, which shows that any operation does it.
    EXPECT_TRUE(FInstall->Uninstall());

    EXPECT_FALSE(FileExists(left));
    EXPECT_TRUE(FileExists(other));
    // The other file is the test's to remove.
    DeleteFileW(other.c_str());
    // The deletion is logged as a DeleteFile operation whose data is the path and whose result is
    // True.
    EXPECT_THAT(FileOperations(Entry(), L"DeleteFile"), testing::Contains(left + L" True"));
}

TEST_F(CustomInstallTest, ACommandThatCannotStartGivesMinusOneAndTheBarStillReachesItsTarget) {
    LoadApplication();
    // Starting from 0 means -1 can only come from RunCommand.
    int exitCode = 0;
    FInstall->Work = [&] {
        // The arguments are the quoted command line, the bar's target of 40, an empty working
        // folder and the text shown while it runs.
        exitCode = FInstall->RunCommand(L"\"" + (FTemp / L"missing.exe") + L"\"", 40, L"", L"Запуск");
        return true;
    };
    EXPECT_TRUE(FInstall->Install());
    EXPECT_EQ(exitCode, -1);
    const TNodeList& command = Child(Entry(), L"ExecuteScript");
    EXPECT_EQ(Child(command, L"Output").GetValue(), L"");
    EXPECT_EQ(Child(command, L"Result").GetValue(), L"-1");
    // A start that fails still sets the text first and then moves the bar to 40.
    EXPECT_THAT(UI.Calls, testing::IsSupersetOf({TProgressCall{-1, L"Запуск"}, TProgressCall{40, L""}}));
}

TEST_F(CustomInstallTest, ACommandsStandardErrorIsPartOfItsOutputInTheWorkingFolder) {
    LoadApplication();
    int exitCode = 0;
    FInstall->Work = [&] {
        // The last argument gives the code page used to read the command's output.
        exitCode = FInstall->RunCommand(L"\"" + SleeperPath() + L"\" out:one err:two cwd exit:7", 30, FTemp.Path(),
                                        L"Команда", CP_ACP);
        return true;
    };
    EXPECT_TRUE(FInstall->Install());
    EXPECT_EQ(exitCode, 7);
    // The output is the standard output line, then the standard error line, then the working
    // folder that cwd prints, which equals FTemp.Path().
    EXPECT_EQ(Child(Child(Entry(), L"ExecuteScript"), L"Output").GetValue(),
              L"one\r\ntwo\r\n" + FTemp.Path() + L"\r\n");
}

TEST_F(CustomInstallTest, LogFileRecordsAFilesContentOrItsAbsence) {
    LoadApplication();
    WriteBytes(FTemp / L"answers.ini", "[Main]\r\nPort=1521\r\n");
    FInstall->Work = [&] {
        // An existing file is logged with Description, Filepath and Content; a missing one gets
        // FileExists False instead of Content.
        FInstall->LogFile(FTemp / L"answers.ini", L"Файл відповідей");
        FInstall->LogFile(FTemp / L"missing.ini", L"Журнал");
        return true;
    };
    EXPECT_TRUE(FInstall->Install());
    // File entries are searched at any depth, since they are logged beneath the operation's other
    // entries.
    const std::vector<const TNodeList*> files = Descendants(Entry(), L"File");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_THAT(ChildNames(*files[0]), ElementsAre(L"Description", L"Filepath", L"Content"));
    EXPECT_EQ(Child(*files[0], L"Content").GetValue(), L"[Main]\r\nPort=1521\r\n");
    EXPECT_EQ(Child(*files[0], L"Filepath").GetValue(), FTemp / L"answers.ini");
    EXPECT_THAT(ChildNames(*files[1]), ElementsAre(L"Description", L"Filepath", L"FileExists"));
    EXPECT_EQ(Child(*files[1], L"FileExists").GetValue(), L"False");
}

// A folder whose name has letters outside the OEM code page (the Ukrainian "І" is not in 866),
// on a Cyrillic system: cmd reads the batch file in the OEM code page and writes in it, so the
// script finds its folder and its output reads as written. test_install_engines_cyrillic runs
// this under a Ukrainian locale.
TEST_F(CustomInstallTest, CyrillicScriptFindsItsFolderAndItsOutputReads) {
    if (GetOEMCP() != 866 || GetACP() != 1251) GTEST_SKIP() << "code pages here: " << GetACP() << ", " << GetOEMCP();
    LoadApplication(Attribute(L"AfterInstallScript", L"@echo off\r\nmd \"%INSTALL_PATH%\"\r\n"
                                                     L"echo Програми встановлено> \"%INSTALL_PATH%готово.txt\"\r\n"
                                                     L"if exist \"%INSTALL_PATH%готово.txt\" echo Програми встановлено"));
    // The trailing backslash lets "%INSTALL_PATH%готово.txt" join directly. The script creates the
    // folder itself with md.
    const std::wstring folder = FTemp / L"Програми\\НОРВІК\\";
    FInstall->SetInstallPath(folder);
    EXPECT_TRUE(FInstall->Install());
    // The file holds bytes in code page 866, as cmd writes them.
    EXPECT_EQ(ReadBytes(folder + L"готово.txt"), EncodeText(L"Програми встановлено\r\n", 866));
    const TNodeList& command = Child(Child(Entry(), L"InstallEvent"), L"ExecuteScript");
    // The captured output is decoded back to the same Unicode text.
    EXPECT_EQ(Child(command, L"Output").GetValue(), L"Програми встановлено\r\n");
}

}  // namespace
