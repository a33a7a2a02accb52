// The switches of a deployment: how they are read, and how they are laid over the configured
// unattended script and checked against the configuration and the installed products.
#include <gtest/gtest.h>

#include "ConfigFixture.h"
#include "config/ConfigElements.h"
#include "config/InstallParams.h"
#include "core/CommandLine.h"
#include "core/InstallerCore.h"

namespace {

// Switch names and values are read whatever their case and whether they start with a slash or a
// dash. The component list may have blanks after its commas. A /dir switch names its operation
// type after the colon and keeps the rest of the argument as the folder, blanks included.
TEST(CommandLineTest, SwitchesAreReadWhateverTheirCaseAndPrefix) {
    const TCommandLine line = ParseCommandLine(
        {L"/action=install", L"-COMPONENTS=otFirstARM, OTINSTANTCLIENT", L"/LastPage=wpOptions",
         L"/dir:otFirstARM=C:\\НОРВІК Програми", L"/Shortcuts=desktop,allusers", L"-firewall=No", L"/template=2",
         L"/port=1600", L"/Silent", L"/log=C:\\logs\\run.xml"});
    EXPECT_EQ(line.Error, L"");
    EXPECT_TRUE(line.Given);
    EXPECT_TRUE(line.Silent);
    EXPECT_FALSE(line.Help);
    // The short value install gives iatInstall; the second line shows that the full name
    // iatUninstall is taken too.
    EXPECT_EQ(line.Action, std::optional(iatInstall));
    EXPECT_EQ(line.LastPage, std::optional(wpOptions));
    EXPECT_EQ(line.Components, std::optional(TOperationsTypeSet{otFirstARM, otInstantClient}));
    EXPECT_EQ(line.Folders, (std::map<TOperationType, std::wstring>{{otFirstARM, L"C:\\НОРВІК Програми"}}));
    // Shortcuts is empty unless /shortcuts was given. Here desktop and allusers are listed and
    // StartMenu stays false, so each listed kind turns on its own flag and every unlisted kind
    // stays off.
    ASSERT_TRUE(line.Options.Shortcuts);
    EXPECT_TRUE(line.Options.Shortcuts->Desktop);
    EXPECT_FALSE(line.Options.Shortcuts->StartMenu);
    EXPECT_TRUE(line.Options.Shortcuts->AllUsers);
    // The value "No" with a capital still reads as false, so /firewall values are also read
    // without regard to case.
    EXPECT_EQ(line.Options.AddToFirewall, std::optional(false));
    EXPECT_EQ(line.Options.Template, std::optional(2));
    EXPECT_EQ(line.Options.Port, std::optional(1600));
    EXPECT_EQ(line.LogCopy, L"C:\\logs\\run.xml");

    // "none" gives a Shortcuts value with every flag off, which is not the same as leaving
    // /shortcuts out (Shortcuts empty). The page may also be given without its wp prefix: "result"
    // gives wpResult.
    const TCommandLine none = ParseCommandLine({L"/shortcuts=none", L"/action=iatUninstall", L"/lastpage=result"});
    EXPECT_EQ(none.Error, L"");
    ASSERT_TRUE(none.Options.Shortcuts);
    EXPECT_FALSE(none.Options.Shortcuts->Desktop || none.Options.Shortcuts->StartMenu || none.Options.Shortcuts->AllUsers);
    EXPECT_EQ(none.Action, std::optional(iatUninstall));
    EXPECT_EQ(none.LastPage, std::optional(wpResult));

    // An empty argument list leaves Given false. That is how "no switches at all" is told apart
    // from switches that happen to set nothing.
    EXPECT_TRUE(ParseCommandLine({L"/?"}).Help);
    EXPECT_FALSE(ParseCommandLine({}).Given);
}

TEST(CommandLineTest, WrongSwitchesAreNamedAndSilentStillCounts) {
    // Each argument breaks a different rule. Some are unknown names, and /action has no value
    // after "=". iatUnknown and otNone are enum names but not allowed choices. Some values fall
    // outside their range: port 70000 is above 65535, port -1 is below 1, and template 0 is below
    // 1.
    const struct {
        std::wstring Argument;
        std::wstring Error;
    } cases[] = {
        {L"/quietly", L"Невідомий параметр командного рядка \"/quietly\"."},
        {L"install", L"Невідомий параметр командного рядка \"install\"."},
        {L"/action", L"Параметр командного рядка \"/action\" потребує значення після \"=\"."},
        {L"/action=reinstall", L"Невідома дія \"reinstall\": вкажіть install, repair або uninstall."},
        {L"/action=iatUnknown", L"Невідома дія \"iatUnknown\": вкажіть install, repair або uninstall."},
        {L"/components=otFirstARM,otServer", L"Невідомий тип операції \"otServer\"."},
        {L"/components=otNone", L"Невідомий тип операції \"otNone\"."},
        {L"/lastpage=wpEnd", L"Невідома сторінка \"wpEnd\"."},
        {L"/dir:otArm=C:\\A", L"Невідомий тип операції \"otArm\"."},
        {L"/shortcuts=desktop,taskbar", L"Невідомий вид ярликів \"taskbar\": вкажіть desktop, startmenu, allusers або none."},
        {L"/firewall=maybe", L"Параметр /firewall приймає значення yes або no, а не \"maybe\"."},
        {L"/port=70000", L"Параметр /port потребує номера порту від 1 до 65535, а не \"70000\"."},
        {L"/port=-1", L"Параметр /port потребує номера порту від 1 до 65535, а не \"-1\"."},
        {L"/template=0", L"Параметр /template потребує номера шаблону БД (1, 2, ...), а не \"0\"."},
    };
    // The bad argument comes first and /silent and /log follow it. This shows that parsing goes on
    // after an error: Silent and LogCopy are still set when Error is not empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Argument));
        const TCommandLine line = ParseCommandLine({c.Argument, L"/silent", L"/log=C:\\run.xml"});
        EXPECT_EQ(line.Error, c.Error);
        EXPECT_TRUE(line.Silent);
        EXPECT_EQ(line.LogCopy, L"C:\\run.xml");
    }
    // With two bad switches, Error names only /bad, so a later error never overwrites the first
    // one.
    EXPECT_EQ(ParseCommandLine({L"/bad", L"/worse"}).Error, L"Невідомий параметр командного рядка \"/bad\".")
        << "the first error is kept";
}

TEST(CommandLineTest, AFolderMustBeAFullPathAPathCanHold) {
    // A folder is usable when it is a full path: a drive with a backslash, or a UNC share; a
    // trailing backslash is allowed. Relative, drive-relative, bare-drive and rootless paths are
    // refused. So are a second colon, "<", "/", a doubled backslash and a tab. Parentheses are
    // refused even though a blank passes. Length: "C:\" plus 147 letters is 150 characters and
    // passes; one more letter (151) fails.
    const struct {
        std::wstring Path;
        bool Usable;
    } cases[] = {
        {L"C:\\Apps", true},
        {L"d:\\НОРВІК Програми\\", true},
        {L"\\\\server\\share\\apps", true},
        {L"Apps", false},
        {L"C:Apps", false},
        {L"C:", false},
        {L"\\Apps", false},
        {L"C:\\Apps\\..\\x:y", false},
        {L"C:\\Apps (x86)", false},
        {L"C:\\A<b", false},
        {L"C:\\A/b", false},
        {L"C:\\A\\\\b", false},
        {L"C:\\A\tb", false},
        {L"C:\\" + std::wstring(148, L'a'), false},
        {L"C:\\" + std::wstring(147, L'a'), true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsUsableFolder(c.Path), c.Usable) << testing::PrintToString(c.Path);
}

// The tests accept otFirstARM, otSecondARM and otFirstScheme and refuse otThirdARM, so these three
// operation types are the configured ones.
class ApplyCommandLineTest : public TConfigFixture {
protected:
    // Two applications and a scheme; the configured script uninstalls the second application
    // and stops on the options page.
    void SetUp() override {
        TConfigText config;
        config.Tree = L"<Node Components=\"TArm1Props, TArm2Props, TScheme1Props\"/>";
        config.Components = ArmElement(L"Arm1Props", L"Перша", L"First") + ArmElement(L"Arm2Props", L"Друга", L"Second") +
                            SchemeElement(L"Scheme1Props", L"Схема", L"Scheme");
        config.InstallScript = L"<InstallScriptProps Action=\"iatUninstall\" LastPage=\"wpOptions\" Operations=\"[otSecondARM]\"/>";
        // One database template is configured, so /template=1 is accepted and /template=2 is
        // refused as missing from the configuration.
        config.Extra = L"<Oracle><DBTemplates><Template Caption=\"Мала\" FileName=\"small.dbt\"/></DBTemplates></Oracle>";
        Initialize(config.Text());
    }

    // Script returns a reference into the core's params, so the changes ApplyCommandLine makes are
    // what the tests read back afterwards.
    TInstallScriptProps& Script() { return GetInstallerCore().GetParams().GetInstallScriptProps(); }

    // The error's code and message; ecSuccess and empty when the line applies.
    std::pair<TExitCode, std::wstring> Apply(const std::vector<std::wstring>& arguments,
                                             TOperationsTypeSet installed = {}) {
        // ApplyCommandLine reports refusals by throwing ECommandLineError. Apply turns that into a
        // code and message pair, so a case is checked with a single comparison. Any other
        // exception type is not caught and fails the test. An empty installed set means nothing is
        // on the machine.
        try {
            ApplyCommandLine(ParseCommandLine(arguments), Script(), GetInstallerCore().GetParams(), installed);
            return {ecSuccess, L""};
        } catch (const ECommandLineError& error) {
            return {error.Code(), error.Message()};
        }
    }
};

TEST_F(ApplyCommandLineTest, TheCommandLineWinsOverTheConfiguredScript) {
    // The configured script uninstalls otSecondARM and stops on wpOptions. After the line is
    // applied, the action and operations come from the line.
    EXPECT_EQ(Apply({L"/action=install", L"/components=otFirstARM,otFirstScheme"}).first, ecSuccess);
    EXPECT_EQ(Script().Action(), iatInstall);
    EXPECT_EQ(Script().Operations(), (TOperationsTypeSet{otFirstARM, otFirstScheme}));
    EXPECT_EQ(Script().LastPage(), wpResult) << "the result page unless the command line names one";
    // Template 1 exists, and otFirstARM is among the components being installed, so a /dir for it
    // is accepted.
    EXPECT_EQ(Apply({L"/action=install", L"/components=otFirstARM", L"/template=1", L"/dir:otFirstARM=C:\\A"}).first,
              ecSuccess);
}

TEST_F(ApplyCommandLineTest, WhatTheCommandLineLeavesOutTheConfigurationGives) {
    // Only /silent and /lastpage are given, so the action and operations stay as the configured
    // uninstall of otSecondARM. otSecondARM is passed as installed because uninstalling something
    // absent is refused.
    EXPECT_EQ(Apply({L"/silent", L"/lastpage=wpComponentsInUse"}, {otSecondARM}).first, ecSuccess);
    EXPECT_EQ(Script().Action(), iatUninstall);
    EXPECT_EQ(Script().Operations(), (TOperationsTypeSet{otSecondARM}));
    EXPECT_EQ(Script().LastPage(), wpComponentsInUse);
}

TEST_F(ApplyCommandLineTest, SwitchesTheConfigurationOrTheMachineCannotServeAreRefused) {
    // Wrong input gives ecBadInput. A request that the installed set contradicts gives ecRefused.
    // The uninstall case gives no /action, so the configured iatUninstall applies. A /dir is
    // refused for an application left out of /components and also for a chosen scheme.
    const struct {
        const char* Case;
        std::vector<std::wstring> Arguments;
        TOperationsTypeSet Installed;
        TExitCode Code;
        std::wstring Message;
    } cases[] = {
        {"a wrong switch", {L"/action=install", L"/bogus"}, {}, ecBadInput,
         L"Невідомий параметр командного рядка \"/bogus\"."},
        {"not configured", {L"/action=install", L"/components=otFirstARM,otThirdARM"}, {}, ecBadInput,
         L"У конфігурації немає компонента \"otThirdARM\"."},
        {"a folder for a product not chosen", {L"/action=install", L"/components=otFirstARM", L"/dir:otSecondARM=C:\\A"},
         {}, ecBadInput, L"Папку задано для \"otSecondARM\", але цей компонент не встановлюється в папку цього запуску."},
        {"a folder for a scheme", {L"/action=install", L"/components=otFirstScheme", L"/dir:otFirstScheme=C:\\A"}, {},
         ecBadInput, L"Папку задано для \"otFirstScheme\", але цей компонент не встановлюється в папку цього запуску."},
        {"a template the configuration lacks", {L"/action=install", L"/components=otFirstARM", L"/template=2"}, {},
         ecBadInput, L"У конфігурації немає шаблону БД з номером 2."},
        {"install of what is installed", {L"/action=install", L"/components=otFirstARM"}, {otFirstARM}, ecRefused,
         L"Компонент \"Перша\" вже встановлено."},
        {"uninstall of what is not", {L"/components=otFirstARM"}, {otSecondARM}, ecRefused,
         L"Компонент \"Перша\" не встановлено, тому його неможливо видалити."},
        {"repair of what is not", {L"/action=repair", L"/components=otFirstARM"}, {}, ecRefused,
         L"Компонент \"Перша\" не встановлено, тому його неможливо відновити."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Initialize runs again for each case, so every case starts from the configured script and
        // not from what the previous case applied.
        SetUp();
        EXPECT_EQ(Apply(c.Arguments, c.Installed), std::make_pair(c.Code, c.Message));
    }
}

TEST_F(ApplyCommandLineTest, ARunWithoutWindowsNeedsAnActionAndComponents) {
    TConfigText config;
    config.Tree = L"<Node Components=\"TArm1Props\"/>";
    config.Components = ArmElement(L"Arm1Props", L"Перша", L"First");
    // This configuration sets no install script. The second line has no /silent and still must
    // name components, so the check covers any line that gives switches. Only an empty line (Given
    // false) leaves the configuration alone.
    Initialize(config.Text());
    EXPECT_EQ(Apply({L"/silent"}), std::make_pair(ecBadInput, std::wstring(L"Не вказано дію: додайте /action=install, repair або uninstall.")));
    EXPECT_EQ(Apply({L"/action=install", L"/firewall=no"}),
              std::make_pair(ecBadInput, std::wstring(L"Не вказано компоненти: додайте /components=<типи операцій>.")));
    EXPECT_EQ(Apply({}).first, ecSuccess) << "no switches: the configuration alone";
}

}  // namespace
