// The processes-in-use page in the real wizard against real processes: two applications installed
// from their archives into folders of the test by the real install operation, the stand-in
// program started from there holding the libraries, and the wizard driven to the page as the user
// (or the unattended script) does it.
#include "wizard/ComponentsInUsePage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>

#include "EngineFixture.h"
#include "HoldingProcess.h"
#include "StandInOperation.h"
#include "TreeInspector.h"
#include "WindowInspector.h"
#include "WizardDriver.h"
#include "engines/InstallClasses.h"
#include "engines/InstallList.h"
#include "gui/Application.h"
#include "gui/ToolButton.h"
#include "registry/InstalledPrograms.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/Processes.h"
#include "wizard/ActionSelectPage.h"
#include "wizard/InstallScript.h"
#include "wizard/MainWindow.h"
#include "wizard/WizardPages.h"

using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

namespace {

// Captions of the two applications as SetUp configures them; each product's node in the listed
// tree starts with its caption.
const std::wstring First = L"Перший", Second = L"Другий";
// ListTitle and InfoText are texts the page must show while it lists processes; the tests look
// them up with WizardControlShown.
const std::wstring ListTitle =
    L"Неможливо деінсталювати продукти. Складовi продукта використовуються наступними процесами:";
const std::wstring InfoText = L"Для деiнсталяції продуктів завершіть процеси та натиснiть кнопку \"Вперед\"";

// Stands in for the pages after the check: the progress page of an action (iatUnknown: the
// result page, always needed).
class TStandInPage : public TfrmCustomWizardStep {
public:
    // action is kept and compared with the core's action type whenever the wizard asks whether the
    // page is needed.
    TStandInPage(INavigationControler& navigation, TfrmMainSetupWizard& owner, TInstallActionType action)
        : TfrmCustomWizardStep(navigation, owner), FAction(action) {}
    // A page built with iatUnknown is needed for any action, so the wizard can always end on
    // wpResult; the three progress pages are needed only for their own action, so reaching
    // wpProgressUninstall proves the in-use check let an uninstall through.
    bool IsPageNeeded() override { return FAction == iatUnknown || GetInstallerCore().GetActionType() == FAction; }

private:
    TInstallActionType FAction;
};

// An operation that claims every process as its user, counting the questions, or fails when asked.
class TClaimingOperation : public TStandInOperation {
public:
    // asked refers to a counter the test owns, so the counter must outlive the operation; the test
    // reads it to learn how often the page asked this operation about a process.
    TClaimingOperation(TOperationType kind, int& asked, bool fails)
        : TStandInOperation(kind), FAsked(asked), FFails(fails) {}
    // Returns true without adding any module to the list, so the page treats the process as a user
    // of this product; the failing variant throws before the count could matter, and the page
    // shows the exception as "EAssertionFailed: " plus its message.
    bool IsUsingFiles(const std::wstring&, std::vector<TModuleUse>&) override {
        ++FAsked;
        if (FFails) throw EAssertionFailed(L"Список файлів пошкоджено");
        return true;
    }

private:
    int& FAsked;
    bool FFails;
};

// Wraps a name and its bytes as one archive entry for TZipBuilder.
TZipBuilderEntry File(const std::string& name, const std::string& content) { return {.Name = name, .Content = content}; }

// A thread timer with no window; it kills itself first so it fires once, then destroys the main
// window so a script stuck on a page cannot keep the test waiting.
void CALLBACK DestroyMainWindow(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    DestroyWindow(Application().MainForm()->Handle());
}

// Posts WM_CLOSE as the close box would, so the wizard's close confirmation comes up; the caller
// answers it through the dialog driver.
void CALLBACK CloseMainWindow(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PostMessageW(Application().MainForm()->Handle(), WM_CLOSE, 0, 0);
}

// Installs two applications from archives into temp folders, then drives the real wizard to the
// in-use page against real processes that hold their libraries.
class ComponentsInUseTest : public TEngineFixture {
protected:
    // "Перший": the holder program with its library own.dll, installed into <temp>\One; "Другий":
    // only the library second.dll, installed into <temp>\Two; and a scheme. Both applications
    // are installed by their operations, and a fresh core finds them installed.
    void SetUp() override {
        // One tree node holding both applications and the scheme, so all three appear under the
        // same group.
        FConfig.Tree = L"<Node Components=\"TArm1Props TArm2Props TScheme1Props\"/>";
        FConfig.Components = ApplicationElement(L"Arm1Props", First, L"First", L"holder", FTemp / L"One") +
                             ApplicationElement(L"Arm2Props", Second, L"Second", L"second", FTemp / L"Two") +
                             SchemeElement(L"Scheme1Props", L"Схема", L"Scheme");
        // The first load makes the operations that install the archives below; the second load
        // after installing lets a fresh core see both products as installed.
        Load(FConfig);
        // own.dll and second.dll get the same library bytes; only their folders tell the products
        // apart.
        const std::string library = ReadBytes(ProbeLibrary());
        PutArchive(L"arm", L"holder",
                   TZipBuilder().Add(File("holder.exe", ReadBytes(HolderProgram()))).Add(File("own.dll", library)));
        PutArchive(L"arm", L"second", TZipBuilder().Add(File("second.dll", library)));
        // ASSERT in SetUp stops the test if either install fails, since every test relies on both
        // folders being filled.
        for (const TOperationType kind : {otFirstARM, otSecondARM}) ASSERT_TRUE(CreateInstallByType(kind)->Install());
        Load(FConfig);
    }
    // Destroys the main form so no window of this test leaks into the next.
    ~ComponentsInUseTest() override { Application().DestroyMainForm(); }

    // key serves both as the product's registry key and its program registry key name; folder
    // becomes the default install path, which is where the install in SetUp puts the archive's
    // files.
    static std::wstring ApplicationElement(const std::wstring& element, const std::wstring& caption,
                                           const std::wstring& key, const std::wstring& program,
                                           const std::wstring& folder) {
        return L"<" + element + Attribute(L"OperationTypeCaption", caption) + Attribute(L"RegistryKey", key) +
               Attribute(L"NeedFreeSpace", L"1") + Attribute(L"ProgrammName", program) +
               Attribute(L"ProgrammRegistryKeyName", key) + Attribute(L"IsNeedFirewallRegistration", L"False") +
               Attribute(L"DefaultInstallPath", folder) + L"/>";
    }
    // One(L"holder.exe") gives <temp>\One\holder.exe, the path the page lists for the program.
    std::wstring One(const std::wstring& file) const { return FTemp / (L"One\\" + file); }
    std::wstring Two(const std::wstring& file) const { return FTemp / (L"Two\\" + file); }

    // The main window with the welcome, action and in-use pages, stand-ins for the pages after
    // them, and an install list whose operations createOperation makes (by default the real ones).
    void OpenWizard(TInstallList::TCreateOperation createOperation = {}) {
        // A test may open the wizard several times, as the case loop does; the old main form goes
        // first so the new one is the only wizard.
        Application().DestroyMainForm();
        // The install list is set before the window exists, so the pages see operations made by
        // createOperation; an empty function leaves the list to its real operations.
        GetInstallerCore().SetInstallList(std::make_unique<TInstallList>(std::move(createOperation)));
        // A reference is taken before ownership moves to the application, because the page factory
        // below needs the window.
        auto window = std::make_unique<TfrmMainSetupWizard>();
        TfrmMainSetupWizard& wizard = *window;
        Application().SetMainForm(std::move(window));
        // Only the welcome, action and in-use pages are real; every other page the controller asks
        // for gets nullptr and is left out.
        wizard.AttachControler(
            ConfiguredWizardSettings(GetInstallerCore().GetParams()),
            [&wizard](TWizardPages page, TWizardControler& controler) -> std::unique_ptr<TWizardStep> {
                switch (page) {
                case wpWelcome:
                case wpActionSelect:
                case wpComponentsInUse: return CreateWizardStep(page, controler, wizard);
                case wpProgressInstall: return std::make_unique<TStandInPage>(controler, wizard, iatInstall);
                case wpProgressRepair: return std::make_unique<TStandInPage>(controler, wizard, iatRepair);
                case wpProgressUninstall: return std::make_unique<TStandInPage>(controler, wizard, iatUninstall);
                case wpResult: return std::make_unique<TStandInPage>(controler, wizard, iatUnknown);
                default: return nullptr;
                }
            });
        wizard.Show();
        ProcessMessages();
    }

    // The run's operations as the component pages leave them for the action, then the welcome
    // page's link and the action's button, clicked.
    void Choose(TInstallActionType action, std::initializer_list<TOperationType> kinds = {otFirstARM, otSecondARM}) {
        // Sets the action and fills the install list directly, as the component pages would leave
        // them, so the wizard can go from the action page straight to the in-use check.
        GetInstallerCore().SetActionType(action);
        for (const TOperationType kind : kinds) GetInstallerCore().GetInstallList().AddOperation(kind);
        FollowLargeLink();
        ASSERT_EQ(CurrentWizardPage(), wpActionSelect);
        // The action button's click is what starts the check; ASSERT above ends Choose early if
        // the link did not reach the action page.
        ClickControl(CurrentWizardStep<TfrmActionSelect>().ActionButton(action).Handle());
    }
    void FollowLargeLink() { ClickControl(WizardControl(L"Продукти НОРВІК")); }

    // Expects exactly one tree view in the wizard; with none it records the failure and returns a
    // null handle.
    HWND Tree() const {
        const std::vector<TWindowInfo> trees = ChildControls(MainWizard().Handle(), L"SysTreeView32");
        EXPECT_EQ(trees.size(), 1u);
        return trees.empty() ? nullptr : trees.front().Handle;
    }
    // The tree's nodes (see TreeNodes), with "[icon]" for any picture.
    std::vector<std::wstring> Listed() const {
        std::vector<std::wstring> lines;
        for (const std::wstring& line : TreeNodes(Tree()))
            lines.push_back(std::regex_replace(line, std::wregex(LR"( \[\d+\])"), L" [icon]"));
        return lines;
    }
    // Whether the wait panel is up: its progress bar shows.
    bool Waiting() const {
        for (const TWindowInfo& bar : ChildControls(MainWizard().Handle(), L"msctls_progress32"))
            if (bar.Visible) return true;
        return false;
    }
    // The footer's buttons that are enabled, of Back, Next and Exit.
    std::vector<std::wstring> EnabledButtons() const {
        std::vector<std::wstring> enabled;
        for (const wchar_t* caption : {L"&Назад", L"&Далі", L"В&ихід"})
            if (IsWindowEnabled(WizardControl(caption))) enabled.push_back(caption);
        return enabled;
    }

    // Runs the action, which asks a question; answers yes and returns the question's caption.
    static std::wstring AnswerYes(const std::function<void()>& action) {
        std::wstring caption;
        RunWithDriver(action, [&](HWND dialog) {
            caption = WindowText(dialog);
            for (const TWindowInfo& control : ChildControls(dialog, L"Button"))
                if (control.Text == L"Т&ак") ClickButton(control.Handle);
        });
        return caption;
    }
    // BM_CLICK is sent, not posted, so the click is handled before ProcessMessages drains what the
    // page queued in response.
    void PressNext() {
        SendMessageW(WizardControl(L"&Далі"), BM_CLICK, 0, 0);
        ProcessMessages();
    }

    // Held by the fixture so a derived test can add an install script and load the configuration
    // again.
    TConfigText FConfig;
};

TEST_F(ComponentsInUseTest, AProgramRunningFromAProductFolderHoldsTheUninstallUntilItEnds) {
    // The holder runs from the First product's folder and loads own.dll from there, which makes it
    // a user of that product.
    THoldingProcess program(One(L"holder.exe"), {L"own.dll"});
    OpenWizard();
    Choose(iatUninstall);

    ASSERT_EQ(CurrentWizardPage(), wpComponentsInUse);
    // Three lines: the product, the holder below it, and below the holder only own.dll, although
    // the process loads other modules too.
    EXPECT_THAT(Listed(), ElementsAre(First + L" +", First + L" > " + One(L"holder.exe") + L" [icon]",
                                      First + L" > " + One(L"holder.exe") + L" > " + One(L"own.dll") + L" [icon]"))
        << "the product, the program and, of all its modules, only the product's library";
    EXPECT_TRUE(WizardControlShown(ListTitle));
    EXPECT_TRUE(WizardControlShown(InfoText));
    EXPECT_FALSE(Waiting());
    EXPECT_THAT(EnabledButtons(), ElementsAre(L"&Назад", L"&Далі", L"В&ихід"));

    // While the next check runs: the wait panel is up, every footer button disabled, the tree
    // out of the user's reach.
    bool checked = false;
    std::vector<std::wstring> buttonsDuringCheck;
    bool waitingDuringCheck = false, treeReachableDuringCheck = true;
    // Queued before Next is pressed, so it runs only if the check pumps messages while it works;
    // checked proves it did, and the captured values show the page's state at that moment.
    MainWizard().PostCall([&] {
        checked = true;
        buttonsDuringCheck = EnabledButtons();
        waitingDuringCheck = Waiting();
        treeReachableDuringCheck = CanFocusWindow(Tree());
    });
    PressNext();
    ASSERT_TRUE(checked);
    EXPECT_TRUE(buttonsDuringCheck.empty()) << testing::PrintToString(buttonsDuringCheck);
    EXPECT_TRUE(waitingDuringCheck);
    EXPECT_FALSE(treeReachableDuringCheck);
    // With the holder still running, a second check finds the same users and the page stays with
    // its list.
    EXPECT_EQ(CurrentWizardPage(), wpComponentsInUse) << "the program still runs";
    EXPECT_EQ(Listed().size(), 3u);
    EXPECT_FALSE(Waiting());
    EXPECT_THAT(EnabledButtons(), ElementsAre(L"&Назад", L"&Далі", L"В&ихід"));
    EXPECT_TRUE(CanFocusWindow(Tree()));

    // After the holder ends, Next reaches wpProgressUninstall, which only the uninstall action's
    // page accepts.
    program.End();
    PressNext();
    EXPECT_EQ(CurrentWizardPage(), wpProgressUninstall) << testing::PrintToString(Listed());
}

TEST_F(ComponentsInUseTest, TheCheckBelongsToRepairAndUninstallAndBackPassesOverIt) {
    // Each case pairs an action and whether the holder runs with the page Next must reach: install
    // never checks, repair stops on a running holder, and repair or uninstall with nothing running
    // go on to their progress pages.
    const struct {
        TInstallActionType Action;
        bool Running;
        TWizardPages Reached;
    } cases[] = {
        {iatInstall, true, wpProgressInstall},
        {iatRepair, true, wpComponentsInUse},
        {iatRepair, false, wpProgressRepair},
        {iatUninstall, false, wpProgressUninstall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.Action << (c.Running ? ", program running" : ""));
        // The holder is started only for cases that need it and ends with the optional at the end
        // of each pass.
        std::optional<THoldingProcess> program;
        if (c.Running) program.emplace(One(L"holder.exe"), std::vector<std::wstring>{L"own.dll"});
        OpenWizard();
        Choose(c.Action);
        EXPECT_EQ(CurrentWizardPage(), c.Reached);
        EXPECT_FALSE(Waiting());
        EXPECT_THAT(EnabledButtons(), ElementsAre(L"&Назад", L"&Далі", L"В&ихід"));
        // A case that stops on the in-use page skips the Back check.
        if (c.Reached == wpComponentsInUse) continue;
        // Back from the progress page must land on the action page, skipping the in-use page.
        ClickControl(WizardControl(L"&Назад"));
        EXPECT_EQ(CurrentWizardPage(), wpActionSelect) << "going back passes over the check";
    }
}

TEST_F(ComponentsInUseTest, AProcessIsListedUnderEveryProductWhoseFilesItHolds) {
    // A copy of the holder outside both product folders, so it belongs to no product by its own
    // path.
    const std::wstring elsewhere = FTemp / L"Elsewhere\\holder.exe";
    ForceDirectories(ExtractFileDir(elsewhere));
    ASSERT_TRUE(CopyFileW(HolderProgram().c_str(), elsewhere.c_str(), FALSE));
    // One process holding libraries of both products; it must be listed under each of them.
    THoldingProcess both(One(L"holder.exe"), {L"own.dll", Two(L"second.dll")});
    // Running from elsewhere but holding First's own.dll; it must be listed under First only.
    THoldingProcess borrower(elsewhere, {One(L"own.dll")});
    OpenWizard();
    Choose(iatUninstall);

    ASSERT_EQ(CurrentWizardPage(), wpComponentsInUse);
    const std::wstring program = One(L"holder.exe");
    // Unordered because the order of the two products in the tree is not what this test is about.
    EXPECT_THAT(Listed(), UnorderedElementsAreArray({
                              Second + L" +",
                              Second + L" > " + program + L" [icon]",
                              Second + L" > " + program + L" > " + Two(L"second.dll") + L" [icon]",
                              First + L" +",
                              First + L" > " + program + L" [icon]",
                              First + L" > " + program + L" > " + One(L"own.dll") + L" [icon]",
                              First + L" > " + elsewhere + L" [icon]",
                              First + L" > " + elsewhere + L" > " + One(L"own.dll") + L" [icon]",
                          }));
}

TEST_F(ComponentsInUseTest, SchemesAreNeverAsked) {
    // The scheme claims every process; so does the application in the second case, to show that
    // a claim is listed.
    for (const bool applicationClaims : {false, true}) {
        SCOPED_TRACE(applicationClaims ? "the application claims" : "the application is the real one");
        int schemeAsked = 0, applicationAsked = 0;
        // The scheme's operation always claims; the application's operation claims in the second
        // pass and is the real one in the first.
        OpenWizard([&](TOperationType kind) -> std::unique_ptr<IInstallOperation> {
            if (kind == otFirstScheme) return std::make_unique<TClaimingOperation>(kind, schemeAsked, false);
            if (applicationClaims) return std::make_unique<TClaimingOperation>(kind, applicationAsked, false);
            return CreateInstallByType(kind);
        });
        // Both the application and the scheme are in the install list, so only the page's choice
        // of whom to ask keeps schemeAsked at zero.
        Choose(iatUninstall, {otFirstARM, otFirstScheme});
        EXPECT_EQ(schemeAsked, 0);
        if (applicationClaims) {
            EXPECT_GT(applicationAsked, 0);
            ASSERT_EQ(CurrentWizardPage(), wpComponentsInUse);
            const std::vector<std::wstring> listed = Listed();
            ASSERT_FALSE(listed.empty());
            // The application is asked once per process, and each process is claimed, yet the
            // product heads the tree once.
            EXPECT_EQ(listed.front(), First + L" +");
            EXPECT_EQ(std::count(listed.begin(), listed.end(), First + L" +"), 1) << "one node per product";
        } else {
            // With the real application and no holder running, nothing is found and the wizard
            // goes on to the progress page.
            EXPECT_EQ(CurrentWizardPage(), wpProgressUninstall);
        }
    }
}

TEST_F(ComponentsInUseTest, AFailingCheckIsShownAndLeavesTheWizardUsable) {
    int asked = 0;
    // Every operation throws on its first question, so the check itself fails.
    OpenWizard([&](TOperationType kind) { return std::make_unique<TClaimingOperation>(kind, asked, true); });
    Application().SetTitle(L"НОРВІК");
    // Choose is spelled out here because the action button's click must run inside RunWithDriver
    // to catch the error box.
    GetInstallerCore().SetActionType(iatUninstall);
    GetInstallerCore().GetInstallList().AddOperation(otFirstARM);
    FollowLargeLink();
    std::wstring text;
    RunWithDriver([&] { ClickControl(CurrentWizardStep<TfrmActionSelect>().ActionButton(iatUninstall).Handle()); },
                  [&](HWND box) {
                      // The box's text is the concatenation of all its static controls; its first
                      // button dismisses it.
                      for (const TWindowInfo& control : ChildControls(box, L"Static")) text += control.Text;
                      ClickButton(ChildControls(box, L"Button").front().Handle);
                  });
    EXPECT_EQ(text, L"EAssertionFailed: Список файлів пошкоджено");
    // After the error the page stays, the wait panel is gone and the footer and tree are usable
    // again.
    EXPECT_EQ(CurrentWizardPage(), wpComponentsInUse);
    EXPECT_FALSE(Waiting());
    EXPECT_THAT(EnabledButtons(), ElementsAre(L"&Назад", L"&Далі", L"В&ихід"));
    EXPECT_TRUE(CanFocusWindow(Tree()));
}

TEST_F(ComponentsInUseTest, KeysDoNotReachThePageUnderTheWaitPanel) {
    OpenWizard();
    // Made foreground so SendKey's keys go to the wizard.
    SetForegroundWindow(MainWizard().Handle());
    FollowLargeLink();
    ASSERT_EQ(CurrentWizardPage(), wpActionSelect);
    // The focused uninstall button would start the uninstall on Space or Return if the keys got
    // through.
    const HWND uninstall = CurrentWizardStep<TfrmActionSelect>().ActionButton(iatUninstall).Handle();
    SetFocus(uninstall);
    ASSERT_EQ(FocusedWindow(MainWizard().Handle()), uninstall);

    IUI& ui = MainWizard().Controler();
    // Wait mode is what the page turns on during a check; here it is turned on by hand around the
    // keys.
    ui.SetWaitMode(true);
    // As a check handles messages meanwhile, and as the program's message loop does.
    for (const auto handleMessages : {ProcessMessages, ProcessMessagesAsTheProgram}) {
        for (const WORD key : {VK_SPACE, VK_RETURN}) {
            SendKey(key);
            handleMessages();
        }
    }
    // The page and the action type stay as before, so neither key pressed the focused button.
    EXPECT_EQ(CurrentWizardPage(), wpActionSelect);
    EXPECT_EQ(GetInstallerCore().GetActionType(), iatUnknown) << "no action button was pressed";
    ui.SetWaitMode(false);
    // Leaving wait mode gives the page back the focus it had.
    EXPECT_TRUE(CanFocusWindow(uninstall));
    EXPECT_TRUE(IsChild(MainWizard().PageContainer().Handle(), GetFocus())) << "the focus is back on the page";

    // With wait mode on again, Tab must not move the focus into the page.
    ui.SetWaitMode(true);
    SendKey(VK_TAB);
    ProcessMessagesAsTheProgram();
    EXPECT_FALSE(IsChild(MainWizard().PageContainer().Handle(), GetFocus())) << "Tab passes over the page";
    ui.SetWaitMode(false);
}

TEST_F(ComponentsInUseTest, TheUserMayCloseTheProgramDuringTheCheck) {
    THoldingProcess program(One(L"holder.exe"), {L"own.dll"});
    OpenWizard();
    Choose(iatUninstall);
    ASSERT_EQ(CurrentWizardPage(), wpComponentsInUse);
    // The close box, clicked while the check runs.
    MainWizard().PostCall([] { PostMessageW(MainWizard().Handle(), WM_CLOSE, 0, 0); });
    // GoNext runs the check directly; the close confirmation comes up during it and is answered
    // yes, and GoNext must not throw after the close.
    EXPECT_EQ(AnswerYes([] { EXPECT_NO_THROW(MainWizard().Controler().GoNext()); }), L"Підтвердження");
    EXPECT_TRUE(Application().Terminated());
    // The check is cut short by the close, so the page does not go on to the progress page.
    EXPECT_EQ(CurrentWizardPage(), wpComponentsInUse) << "a check cut short finds nothing free";
}

// Adds an unattended script that uninstalls the First application and stops on the uninstall
// progress page.
class InUseScriptTest : public ComponentsInUseTest {
protected:
    // The wizard with a script that uninstalls the first application and stops on the progress page.
    void OpenWithScript() {
        FConfig.InstallScript =
            L"<InstallScriptProps Action=\"iatUninstall\" LastPage=\"wpProgressUninstall\" Operations=\"[otFirstARM]\"/>";
        Load(FConfig);
        OpenWizard();
        // The script names its operation, but the install list is filled here as Choose would fill
        // it.
        GetInstallerCore().GetInstallList().AddOperation(otFirstARM);
    }
    // Runs the script; a timer ends the wizard if the script has not returned within the limit.
    void RunScript() {
        // A limit of 20000 ms; after it DestroyMainWindow ends the wizard so Run comes back.
        const UINT_PTR limit = SetTimer(nullptr, 0, 20000, DestroyMainWindow);
        TInstallScript(GetInstallerCore().GetParams().GetInstallScriptProps(),
                       GetInstallerCore().GetInstalledPrograms()->InstalledTypes(), MainWizard().Controler())
            .Run();
        // Killed on a normal return so the timer cannot destroy a later test's window.
        KillTimer(nullptr, limit);
    }
};

TEST_F(InUseScriptTest, TheScriptWaitsForTheProgramAndGoesOnByItselfOnceItEnds) {
    OpenWithScript();
    // The holder ends by itself after lifetimeMs, with nobody pressing Next.
    const DWORD lifetimeMs = 3000;
    THoldingProcess program(One(L"holder.exe"), {L"own.dll"}, lifetimeMs);
    const DWORD started = GetTickCount();
    // The holder must still be running when the script starts, or the test would prove nothing.
    ASSERT_FALSE(program.WaitForExit(0));
    RunScript();
    // Unsigned subtraction of tick counts stays right across a tick-counter wraparound.
    const DWORD elapsed = GetTickCount() - started;
    EXPECT_EQ(CurrentWizardPage(), wpProgressUninstall);
    EXPECT_TRUE(program.WaitForExit(0)) << "the script went on while the program still ran";
    // The bound allows the lifetime, two recheck intervals and 500 ms of slack; a script that only
    // went on after a much longer wait fails it.
    EXPECT_LT(elapsed, lifetimeMs + 2 * TInstallScript::InUseCheckIntervalMs + 500)
        << "the page is checked again every " << TInstallScript::InUseCheckIntervalMs << " ms with no input";
}

TEST_F(InUseScriptTest, TheProgramClosesWhileTheScriptWaitsOnThePage) {
    OpenWithScript();
    THoldingProcess program(One(L"holder.exe"), {L"own.dll"});
    // After 300 ms, while the script waits on the page because the holder still runs, the main
    // window gets WM_CLOSE.
    ASSERT_NE(SetTimer(nullptr, 0, 300, CloseMainWindow), 0u);
    EXPECT_EQ(AnswerYes([&] { RunScript(); }), L"Підтвердження");
    // Answering yes to the confirmation ends the application and takes the script with it.
    EXPECT_TRUE(Application().Terminated());
}

}  // namespace
