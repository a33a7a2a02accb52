// The installer core: creation, the log file name, the action and the component getters.
#include <gtest/gtest.h>

#include <windows.h>

#include "ConfigFixture.h"
#include "StoppedClock.h"
#include "config/ComponentTree.h"
#include "config/ComponentProperties.h"
#include "registry/InstalledPrograms.h"
#include "core/InstallerCore.h"
#include "util/FileSystem.h"

namespace {

// Sets the user's short-date and long-time formats for the life of the object.
class TUserFormats {
public:
    // Reads the current formats into the two 80-character buffers before overwriting them, because
    // after SetLocaleInfoW the old values cannot be read back for the destructor.
    TUserFormats(const wchar_t* date, const wchar_t* time) {
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, FDate, 80);
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, FTime, 80);
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, date);
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, time);
    }
    // Restores the saved formats even when an assertion has failed, so later tests and the user's
    // session keep their own date and time formats.
    ~TUserFormats() {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, FDate);
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, FTime);
    }

private:
    wchar_t FDate[80], FTime[80];
};

// Records what the core tells the user through the windows above it; opens no window.
class TRecordingWindows : public IInstallerWindows, public IUserPrompt {
public:
    void ShowInitWindow() override {}
    void CloseInitWindow() override {}
    void CreateMainWindow() override {}
    void ArmUnattendedScript(const TInstallScriptProps&, TOperationsTypeSet) override {}
    IUI* QueryUI() override { return nullptr; }
    // Returns the object itself, so every message the core sends through the windows reaches the
    // overrides below.
    IUserPrompt& Prompt() override { return *this; }
    // Only warnings are expected here: an error or a notice fails the test at once, and the two
    // questions get the refusing answer (false, Cancel).
    void ReportError(const std::wstring&) override { ADD_FAILURE() << "an error was reported"; }
    void Warn(const std::wstring& text) override { Warnings.push_back(text); }
    void Inform(const std::wstring&) override { ADD_FAILURE() << "a notice was shown"; }
    bool ConfirmWarning(const std::wstring&) override { return false; }
    TPromptAnswer AskYesNoCancel(const std::wstring&) override { return TPromptAnswer::Cancel; }

    // Collects each warning text in the order it came, so a test can compare both how many were
    // shown and their wording.
    std::vector<std::wstring> Warnings;
};

class InstallerCoreTest : public TConfigFixture {};

// SYSTEMTIME fields run year, month, day of week, day, hour, minute, second, milliseconds; the
// single-digit hour shows whether a format pads it.
const SYSTEMTIME FirstOfMarch2010{2010, 3, 1, 1, 9, 5, 7, 0};

TEST_F(InstallerCoreTest, LogFolderAndNameAreFixedOnCreation) {
    // The formats are set before the core exists, because the log name is built from them when the
    // core is created.
    TUserFormats formats(L"dd.MM.yyyy", L"H:mm:ss");
    IInstallerCore* created = nullptr;
    {
        // The clock is stopped only inside this block, so the core must be created here; the later
        // checks, made with the clock running again, prove the name was fixed at creation.
        const TStoppedClock clock(FirstOfMarch2010);
        created = &GetInstallerCore();
    }
    IInstallerCore& core = *created;

    // The folder did not exist yet, so it keeps its long form.
    const std::wstring folder = core.GetInstallManager().GetLogFolder();
    EXPECT_EQ(folder, FTemp.Path() + L"\\Application Data\\NORVIK_SETUP\\");
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    // Creating the core also creates the log folder on disk.
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    // With dd.MM.yyyy and H:mm:ss the time's colons become dots and the hour keeps one digit: hour
    // 9, minute 5, second 7 give "9.05.07", followed by ".xml".
    EXPECT_EQ(core.GetInstallManager().GetLogFileName(), folder + L"01.03.2010 9.05.07.xml");

    // A second call returns the same object, so it does not take a new time or a new name.
    EXPECT_EQ(&GetInstallerCore(), &core);
    EXPECT_EQ(GetInstallerCore().GetInstallManager().GetLogFileName(), folder + L"01.03.2010 9.05.07.xml");

    // Once it exists, the next run gets its short form.
    ReleaseInstallerCore();
    // After the release a new core is made; since the folder now exists, its path is reported in
    // short form.
    EXPECT_EQ(GetInstallerCore().GetInstallManager().GetLogFolder(), GetShortPath(folder));
    // Proves the temporary path really has a different short form, without which the previous
    // check would show nothing.
    EXPECT_NE(GetShortPath(folder), folder);
}

TEST_F(InstallerCoreTest, ARunOfTheSameSecondKeepsTheEarlierLogs) {
    TUserFormats formats(L"dd.MM.yyyy", L"H:mm:ss");
    const std::wstring folder = FTemp.Path() + L"\\";
    // The folder and time are passed in directly, so this needs neither a core nor a stopped
    // clock.
    const std::wstring first = UnusedLogFileName(folder, FirstOfMarch2010);
    EXPECT_EQ(first, folder + L"01.03.2010 9.05.07.xml");
    // Writing a file under the first name marks it as taken; the next call must choose another
    // name instead of overwriting it.
    SaveTextToFile(first, L"<Main/>");
    const std::wstring second = UnusedLogFileName(folder, FirstOfMarch2010);
    // The counter starts at 2 and goes in parentheses after a space, just before ".xml".
    EXPECT_EQ(second, folder + L"01.03.2010 9.05.07 (2).xml");
    SaveTextToFile(second, L"<Main/>");
    EXPECT_EQ(UnusedLogFileName(folder, FirstOfMarch2010), folder + L"01.03.2010 9.05.07 (3).xml");
}

TEST_F(InstallerCoreTest, LogNameNeverHoldsCharactersAFileNameCannot) {
    // US-style formats put slashes in the date and colons and a space-separated marker in the
    // time, none of which the slashes and colons may keep in a file name.
    TUserFormats formats(L"M/d/yyyy", L"h:mm:ss tt");
    const std::wstring name = ComputeLogFileName(L"C:\\Logs\\", FirstOfMarch2010);
    // The M format gives month 3 without a leading zero, so the name starts with "3" right after
    // the folder.
    EXPECT_EQ(name.substr(0, 9), L"C:\\Logs\\3");
    // The search starts at index 2 so the drive letter's colon in the folder part is not counted.
    EXPECT_EQ(name.find_first_of(L"/:*?\"<>|", 2), std::wstring::npos) << testing::PrintToString(name);
}

TEST_F(InstallerCoreTest, ActionIsUnknownUntilSetAndReadingDoesNotChangeIt) {
    IInstallerCore& core = GetInstallerCore();
    // A fresh core starts with iatUnknown.
    EXPECT_EQ(core.GetActionType(), iatUnknown);
    core.SetActionType(iatRepair);
    EXPECT_EQ(core.GetActionType(), iatRepair);
    // Reading twice shows that reading leaves the stored action unchanged.
    EXPECT_EQ(core.GetActionType(), iatRepair);
    core.SetActionType(iatUninstall);
    EXPECT_EQ(core.GetActionType(), iatUninstall);
}

TEST_F(InstallerCoreTest, TablesExistOnlyAfterTheConfigurationIsLoaded) {
    TConfigText config;
    // The tree names the class with its leading T, while the component element is named without
    // it.
    config.Tree = L"<Node Components=\"TArm1Props\"/>";
    config.Components = ArmElement(L"Arm1Props", L"A", L"a");
    UseConfig(config.Text());
    IInstallerCore& core = GetInstallerCore();
    // Before LoadConfiguration the operation table is null and the tree is empty, so callers must
    // load first.
    EXPECT_EQ(core.GetOperationTypes(), nullptr);
    EXPECT_EQ(core.GetComponentTree().Count(), 0u);
    // LoadConfiguration is not on the IInstallerCore interface, hence the cast to the concrete
    // class.
    dynamic_cast<TInstallerCore&>(core).LoadConfiguration();
    ASSERT_NE(core.GetOperationTypes(), nullptr);
    EXPECT_EQ(core.GetComponentTree().Count(), 1u);
    EXPECT_TRUE(core.GetOperationTypes()->IsAvailable(otFirstARM));
}

TEST_F(InstallerCoreTest, RecordsOfOlderSetupsAreReportedOnceThroughTheWindows) {
    // Records without a configuration version: only the older setup can handle them.
    for (const wchar_t* key : {L"arm1", L"arm2"})
        RegWriteString(HKEY_LOCAL_MACHINE, std::wstring(L"Software\\Karvel\\InstalledComponents\\") + key, L"PATH",
                       L"C:\\Norvik\\");
    TConfigText config;
    config.Tree = L"<Node Components=\"TArm1Props TArm2Props\"/>";
    // Each component uses the same registry key as one of the records written above, so both
    // records match a configured component.
    config.Components = ArmElement(L"Arm1Props", L"A", L"arm1") + ArmElement(L"Arm2Props", L"B", L"arm2");
    UseConfig(config.Text());
    TRecordingWindows windows;
    // The windows must be set before loading, because the warning is raised during
    // LoadConfiguration.
    GetInstallerCore().SetWindows(&windows);

    dynamic_cast<TInstallerCore&>(GetInstallerCore()).LoadConfiguration();

    // Two unsupported records give a single warning, not one per record; it says the installed
    // programs found are not supported by this installer version and should be removed with the
    // older one.
    EXPECT_EQ(windows.Warnings,
              std::vector<std::wstring>{
                  L"Серед встановлених програм знайдено такі, що не підтримуються поточною версією інсталятора.\r\n"
                  L"Для їх коректного видалення скористайтесь старою версією інсталятора."});
    // Both records are still listed after the warning.
    EXPECT_EQ(GetInstallerCore().GetInstalledPrograms()->Count(), 2u);
}

TEST_F(InstallerCoreTest, ManagerAnswersFromTheComponents) {
    TConfigText config;
    config.Tree = L"<Node Components=\"TServerProps TInstantClient TArm4Props TScheme3Props\"/>";
    config.Components =
        ServerElement(L"Сервер", L"Server", true) +
        L"<InstantClient OperationTypeCaption=\"Клієнт\" NeedFreeSpace=\"5\" FileName=\"instantclient\"/>" +
        ArmElement(L"Arm4Props", L"Четвертий", L"Arm4",
                   L" BeforeInstallScript=\"bi\" AfterInstallScript=\"ai\" BeforeUninstallScript=\"bu\""
                   L" AfterUnInstallScript=\"au\" BeforeRepairScript=\"br\" AfterRepairScript=\"ar\"") +
        SchemeElement(L"Scheme3Props", L"Схема", L"Scheme3");
    Initialize(config.Text());
    IInstallManager& manager = GetInstallerCore().GetInstallManager();

    // These Oracle values are not among this test's arguments, so they come from the ServerElement
    // helper; only the true argument sets the XE edition.
    EXPECT_EQ(manager.GetOraServerHomeName(), L"OraHome");
    EXPECT_EQ(manager.GetOracleSysPass(), L"sys");
    EXPECT_EQ(manager.GetOracleSID(), L"NORVIK");
    EXPECT_TRUE(manager.IsServerXE());
    EXPECT_EQ(manager.GetInstantClientFileName(), L"instantclient");
    // Lookups go by operation type: Arm4Props maps to otARM4 and Scheme3Props to otThirdScheme.
    EXPECT_EQ(manager.GetRegistryKey(otARM4), L"Arm4");
    EXPECT_EQ(manager.GetOperationTypeCaption(otThirdScheme), L"Схема");
    // No program name is given in this test's attributes, so "app.exe" comes from ArmElement.
    EXPECT_EQ(manager.GetArmProps(otARM4)->ProgrammName(), L"app.exe");
    EXPECT_EQ(manager.GetSchemeProps(otThirdScheme)->RegistryKey(), L"Scheme3");
    EXPECT_EQ(manager.GetSetupDir(), GetSetupDir());
    // The setup folder ends with a backslash, so a file name can be appended to it directly.
    EXPECT_EQ(manager.GetSetupDir().back(), L'\\');

    // Pairs each event type with the script attribute set for it on the Arm4Props element above.
    const struct {
        TInstallEventType Event;
        const wchar_t* Script;
    } events[] = {{ietOnBeforeInstall, L"bi"},  {ietOnAfterInstall, L"ai"},  {ietOnBeforeUninstall, L"bu"},
                  {ietOnAfterUninstall, L"au"}, {ietOnBeforeRepair, L"br"}, {ietOnAfterRepair, L"ar"},
                  {ietUnknown, L"as passed"}};
    // The last argument is the fallback: ietUnknown has no script attribute, so the passed text
    // comes back unchanged.
    for (const auto& e : events) EXPECT_EQ(manager.GetEventScript(otARM4, e.Event, L"as passed"), e.Script);
}

}  // namespace
