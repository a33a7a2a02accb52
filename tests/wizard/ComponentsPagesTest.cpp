// The component pages of install, repair and uninstall in the real main window: the tree built
// from the configuration and the installed-product records of a sandboxed registry, ticked with
// clicks and keys, the rules between server, Instant Client and schemes, the details pane, the
// install list made when the user goes on, and the unattended script ticking its operations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "../checks/StandInMachine.h"
#include "CheckTreeInput.h"
#include "ConfigFixture.h"
#include "OracleStandIn.h"
#include "StandInOperation.h"
#include "WindowInspector.h"
#include "config/ConfigElements.h"
#include "core/InstallerCore.h"
#include "engines/InstallClasses.h"
#include "engines/InstallList.h"
#include "gui/Application.h"
#include "registry/InstalledPrograms.h"
#include "util/FileSystem.h"
#include "util/Processes.h"
#include "wizard/ComponentsPages.h"
#include "wizard/InstallScript.h"
#include "wizard/MainWindow.h"

namespace {

// Registry path under HKEY_LOCAL_MACHINE where Install writes each product's record; the key name
// is appended to it.
const wchar_t* const InstalledKey = L"Software\\Karvel\\InstalledComponents\\";
// The reason a scheme cannot be installed without a server; the details pane shows it below the
// scheme's caption.
const wchar_t* const NeedsServer = L"Для встановлення потребує сервер бази даних";

// Stands in for the pages before the component pages and for the result page, which every full
// wizard ends with.
class TPlainPage : public TfrmCustomWizardStep {
public:
    using TfrmCustomWizardStep::TfrmCustomWizardStep;
    bool IsPageNeeded() override { return true; }
};

// The server's and the schemes' operations stand in for their engines, which the program does
// not have yet; the other kinds get their real install classes.
std::unique_ptr<IInstallOperation> StandInForMissingEngines(TOperationType kind) {
    if (HasInstallClass(kind)) return CreateInstallByType(kind);
    return std::make_unique<TStandInOperation>(kind);
}

// Applications, the Oracle group (server, client and a group of two schemes below it) and a
// video component.
TConfigText StandardConfig() {
    TConfigText config;
    config.Tree = L"<Node Caption=\"Програми\" Tip=\"Робочі місця\" Components=\"TArm1Props TArm2Props\"/>"
                  L"<Node Caption=\"Oracle\" Tip=\"Програмне забезпечення Oracle\" Components=\"TServerProps TInstantClient\">"
                  L"  <Node Caption=\"Схеми\" Tip=\"Схеми бази даних\" Components=\"TScheme1Props TScheme2Props\"/></Node>"
                  L"<Node Caption=\"Відео\" Components=\"TVideo1\"/>";
    // Only the first application has a tip, shown in its details, and a version file name, which
    // the repair test uses to put the version in its caption.
    config.Components = ArmElement(L"Arm1Props", L"Перший", L"Arm1", L" Tip=\"Облік робочого часу\" VersionFileName=\"first\"") +
                        ArmElement(L"Arm2Props", L"Другий", L"Arm2") + ServerElement(L"Сервер", L"Server", true) +
                        L"<InstantClient OperationTypeCaption=\"Клієнт\" RegistryKey=\"Client\" NeedFreeSpace=\"1\"/>" +
                        SchemeElement(L"Scheme1Props", L"Облік", L"Scheme1") +
                        SchemeElement(L"Scheme2Props", L"Кадри", L"Scheme2") + ArmElement(L"Video1", L"Камери", L"Video1");
    return config;
}

// The fixture serves as the core's windows and prompt itself, so warnings are collected and errors
// or information fail the test.
class ComponentsPageTest : public TConfigFixture, public IInstallerWindows, public IUserPrompt {
protected:
    ~ComponentsPageTest() override { Application().DestroyMainForm(); }

    // Records the product as installed by a run of that configuration version (none: by the
    // older installer), in the folder given.
    void Install(const std::wstring& key, const std::wstring& configVersion = L"1.0",
                 const std::wstring& path = L"C:\\Prog") {
        RegWriteString(HKEY_LOCAL_MACHINE, InstalledKey + key, L"PATH", path);
        if (!configVersion.empty()) RegWriteString(HKEY_LOCAL_MACHINE, InstalledKey + key, L"CONFIGVERSION", configVersion);
        if (key == L"Server") RegWriteString(HKEY_LOCAL_MACHINE, InstalledKey + key, L"SERVER_TYPE", L"XE");
    }

    // The wizard with the action chosen, on a page before the component page; the server's and
    // the schemes' operations stand in for their engines unless the program's own classes are
    // asked for.
    void OpenBefore(TInstallActionType action, const TConfigText& config = StandardConfig(), bool ownClasses = false) {
        Application().DestroyMainForm();
        // The configuration text is put in place before the core loads it through the concrete
        // TInstallerCore.
        UseConfig(config.Text());
        GetInstallerCore().SetWindows(this);
        dynamic_cast<TInstallerCore&>(GetInstallerCore()).LoadConfiguration();
        GetInstallerCore().SetActionType(action);
        // The install list always uses StandInForMissingEngines; ownClasses changes only the
        // function the component pages use.
        GetInstallerCore().SetInstallList(std::make_unique<TInstallList>(StandInForMissingEngines));
        using TCreateOperation = TfrmComponentsCustom::TCreateOperation;
        // An empty create function lets the pages use the program's own install classes.
        const TCreateOperation create = ownClasses ? TCreateOperation() : TCreateOperation(StandInForMissingEngines);
        auto window = std::make_unique<TfrmMainSetupWizard>();
        TfrmMainSetupWizard& wizard = *window;
        Application().SetMainForm(std::move(window));
        wizard.AttachControler(
            ConfiguredWizardSettings(GetInstallerCore().GetParams()),
            [&wizard, create](TWizardPages page, TWizardControler& controler) -> std::unique_ptr<TWizardStep> {
                switch (page) {
                case wpWelcome:
                case wpResult: return std::make_unique<TPlainPage>(controler, wizard);
                case wpComponents: return std::make_unique<TfrmComponentsInstall>(controler, wizard, create);
                case wpComponentsRepair: return std::make_unique<TfrmComponentsRepair>(controler, wizard, create);
                case wpComponentsUninstall: return std::make_unique<TfrmComponentsUninstall>(controler, wizard, create);
                default: return nullptr;
                }
            });
        wizard.Show();
        // Foreground so the clicks and keys of the tests reach the tree.
        SetForegroundWindow(wizard.Handle());
        ProcessMessages();
    }
    // OpenBefore, then Next to the component page as the user goes there.
    void Open(TInstallActionType action, const TConfigText& config = StandardConfig(), bool ownClasses = false) {
        OpenBefore(action, config, ownClasses);
        PressNext();
    }

    // The main form is assumed to be the wizard; the page and tree accessors all go through it.
    TfrmMainSetupWizard& Wizard() const { return *dynamic_cast<TfrmMainSetupWizard*>(Application().MainForm()); }
    TWizardPages Current() const { return Wizard().Controler().CurrentPageId(); }
    TfrmComponentsCustom& Page() const { return dynamic_cast<TfrmComponentsCustom&>(*Wizard().Controler().CurrentPage()); }
    TCheckTree& Tree() const { return Page().ComponentsTree(); }

    // The node with the caption; the test fails without one.
    HTREEITEM Node(const std::wstring& caption) const {
        if (HTREEITEM node = Find(nullptr, caption)) return node;
        ADD_FAILURE() << "no node " << testing::PrintToString(caption);
        return nullptr;
    }
    HTREEITEM Find(HTREEITEM parent, const std::wstring& caption) const {
        for (HTREEITEM child : Tree().Children(parent)) {
            if (Tree().Caption(child) == caption) return child;
            if (HTREEITEM found = Find(child, caption)) return found;
        }
        return nullptr;
    }
    // The captions of the tree, each indented by its depth.
    std::vector<std::wstring> Outline(HTREEITEM parent = nullptr, const std::wstring& indent = {}) const {
        std::vector<std::wstring> lines;
        for (HTREEITEM child : Tree().Children(parent)) {
            lines.push_back(indent + Tree().Caption(child));
            for (const std::wstring& line : Outline(child, indent + L"  ")) lines.push_back(line);
        }
        return lines;
    }
    TCheckState State(const std::wstring& caption) const { return Tree().State(Node(caption)); }
    bool Ticked(const std::wstring& caption) const { return State(caption) == csChecked; }
    // Clicks the node's check box through the mouse, so ticking follows the same path as a user's
    // click.
    void ClickBox(const std::wstring& caption) { ClickTree(Tree().Handle(), TreeBoxPoint(Tree().Handle(), Node(caption))); }
    // Selects the node with a click on its caption and reads the details pane.
    std::wstring Details(const std::wstring& caption) {
        ClickTree(Tree().Handle(), TreeCaptionPoint(Tree().Handle(), Node(caption)));
        for (const TWindowInfo& control : ChildControls(Wizard().Handle(), L"RichEdit20W"))
            if (control.Visible) return control.Text;
        ADD_FAILURE() << "no details pane";
        return {};
    }
    // Next counts as available while its button is enabled.
    bool NextEnabled() const { return IsWindowEnabled(Button(L"&Далі")); }
    // Returns the first button with the caption; with none it records the failure and returns a
    // null handle.
    HWND Button(const std::wstring& caption) const {
        for (const TWindowInfo& control : ChildControls(Wizard().Handle(), L"Button"))
            if (control.Text == caption) return control.Handle;
        ADD_FAILURE() << "no button " << testing::PrintToString(caption);
        return nullptr;
    }
    // Next as the mouse presses it.
    void PressNext() {
        SendMessageW(Button(L"&Далі"), BM_CLICK, 0, 0);
        ProcessMessages();
    }
    // Goes through the controller directly, without the button window.
    void Next() {
        Wizard().Controler().ClickButton(wbNext);
        ProcessMessages();
    }
    // The kinds of the install list, in its order.
    std::vector<TOperationType> InstallList() const {
        std::vector<TOperationType> kinds;
        GetInstallerCore().GetInstallList().ForEach([&](IInstallOperation& operation) { kinds.push_back(operation.Kind()); });
        return kinds;
    }
    // Runs `action`, expects one message box, returns its caption and text and presses its button.
    std::pair<std::wstring, std::wstring> Answer(const std::function<void()>& action) {
        std::wstring caption, text;
        RunWithDriver(action, [&](HWND dialog) {
            caption = WindowText(dialog);
            for (const TWindowInfo& control : ChildControls(dialog, L"Static")) text += control.Text;
            ClickButton(ChildControls(dialog, L"Button").front().Handle);
        });
        return {caption, text};
    }

    // FMachine's fields shape the checks a test sees; a test changes them before opening the
    // wizard.
    TStandInMachine FMachine;  // an administrator's Windows XP SP3 with room and memory enough

    // Warnings collects what the core passes to Warn instead of showing it.
    std::vector<std::wstring> Warnings;

private:
    // The test builds its own window, so the core's window calls do nothing.
    void ShowInitWindow() override {}
    void CloseInitWindow() override {}
    void CreateMainWindow() override {}
    void ArmUnattendedScript(const TInstallScriptProps&, TOperationsTypeSet) override {}
    // The core reaches the wizard through its controller.
    IUI* QueryUI() override { return &Wizard().Controler(); }
    IUserPrompt& Prompt() override { return *this; }
    // ReportError and Inform fail the test, so an unexpected message is not missed.
    void ReportError(const std::wstring& text) override { ADD_FAILURE() << testing::PrintToString(text); }
    void Warn(const std::wstring& text) override { Warnings.push_back(text); }
    void Inform(const std::wstring& text) override { ADD_FAILURE() << testing::PrintToString(text); }
    // Warnings are never confirmed and three-way questions are cancelled.
    bool ConfirmWarning(const std::wstring& text) override { return false; }
    TPromptAnswer AskYesNoCancel(const std::wstring&) override { return TPromptAnswer::Cancel; }
};

// ---- Install

TEST_F(ComponentsPageTest, InstallOffersTheTreeWithSchemesWaitingForTheServer) {
    // Nothing is installed, so the whole tree is offered, server and client included.
    Open(iatInstall);
    ASSERT_EQ(Current(), wpComponents);
    EXPECT_EQ(Outline(), (std::vector<std::wstring>{L"Програми", L"  Перший", L"  Другий", L"Oracle", L"  Схеми",
                                                    L"    Облік", L"    Кадри", L"  Сервер", L"  Клієнт", L"Відео",
                                                    L"  Камери"}));
    EXPECT_EQ(Tree().Selected(), Node(L"Програми")) << "the first node is selected on entry";
    EXPECT_EQ(GetFocus(), Tree().Handle());
    EXPECT_TRUE(NextEnabled());

    // An unavailable item shows its caption, its tip line (empty here) and the reasons.
    EXPECT_EQ(Details(L"Облік"),
              L"Облік\r\n\r\n\r\n\r\nЕлемент недоступний для встановлення за причинами:\r\n\r\n" + std::wstring(NeedsServer));
    // A group lists each child that is unavailable with its reason.
    EXPECT_EQ(Details(L"Схеми"), L"Схеми\r\n\r\nСхеми бази даних\r\n\r\nНедоступнi наступнi елементи:\r\n\r\n- Облік:\r\n" +
                                     std::wstring(NeedsServer) + L"\r\n\r\n - Кадри:\r\n" + NeedsServer);
    EXPECT_EQ(Details(L"Перший"), L"Перший\r\n\r\nОблік робочого часу");

    // Without a ticked server neither the scheme nor the group of schemes takes a tick.
    ClickBox(L"Облік");
    ClickBox(L"Схеми");
    EXPECT_FALSE(Ticked(L"Облік")) << "no scheme without a server";
    EXPECT_EQ(State(L"Схеми"), csUnchecked) << "a group with nothing available cannot be ticked";

    // Ticking the server makes the schemes available, and one ticked scheme leaves the group
    // partly ticked.
    ClickBox(L"Сервер");
    ClickBox(L"Облік");
    EXPECT_TRUE(Ticked(L"Облік"));
    EXPECT_EQ(State(L"Схеми"), csPartiallyChecked);
    EXPECT_EQ(Details(L"Кадри"), L"Кадри\r\n\r\n") << "available with the server";

    // Unticking the server unticks the schemes and makes them unavailable again.
    ClickBox(L"Сервер");
    EXPECT_FALSE(Ticked(L"Облік")) << "the schemes go with the server";
    EXPECT_EQ(State(L"Oracle"), csUnchecked);
    ClickBox(L"Кадри");
    EXPECT_FALSE(Ticked(L"Кадри"));
    EXPECT_EQ(Details(L"Кадри"),
              L"Кадри\r\n\r\n\r\n\r\nЕлемент недоступний для встановлення за причинами:\r\n\r\n" + std::wstring(NeedsServer));
}

TEST_F(ComponentsPageTest, InstantClientAndServerExcludeEachOther) {
    Open(iatInstall);
    ClickBox(L"Сервер");
    ClickBox(L"Облік");
    ClickBox(L"Кадри");
    // Server and both schemes ticked, while the client is not.
    ASSERT_EQ(State(L"Oracle"), csPartiallyChecked);

    // Ticking the client unticks the server and every scheme that depended on it.
    ClickBox(L"Клієнт");
    EXPECT_TRUE(Ticked(L"Клієнт"));
    for (const wchar_t* caption : {L"Сервер", L"Облік", L"Кадри"}) EXPECT_FALSE(Ticked(caption)) << testing::PrintToString(caption);
    ClickBox(L"Облік");
    EXPECT_FALSE(Ticked(L"Облік")) << "unavailable again";

    // Ticking the server in turn unticks the client.
    ClickBox(L"Сервер");
    EXPECT_TRUE(Ticked(L"Сервер"));
    EXPECT_FALSE(Ticked(L"Клієнт"));

    // Ticking the whole group: the client comes after the server and takes its place.
    ClickBox(L"Oracle");
    EXPECT_TRUE(Ticked(L"Клієнт"));
    EXPECT_FALSE(Ticked(L"Сервер"));
}

TEST_F(ComponentsPageTest, AServerTheMachineRefusesShowsWhyAndStaysBesideTheClient) {
    // Not an administrator and one megabyte short of the 200 the server needs; both reasons must
    // show.
    FMachine.Admin = false;
    FMachine.MemoryMB = 199;
    Open(iatInstall);
    ClickBox(L"Сервер");
    EXPECT_FALSE(Ticked(L"Сервер"));
    const std::wstring details = L"Сервер\r\n\r\n\r\n\r\nНеможливо встановити за наступними причинами:\r\n\r\n"
                                 L"Користувач не є адміністратором системи\r\n"
                                 L"Для встановлення сервера БД необхiдно 200M RAM замість наявних 199M RAM";
    EXPECT_EQ(Details(L"Сервер"), details);
    // The client is still tickable although the server is refused.
    ClickBox(L"Клієнт");
    EXPECT_TRUE(Ticked(L"Клієнт"));
    EXPECT_EQ(Details(L"Сервер"), details) << "a server that cannot be installed keeps its reasons";
}

TEST_F(ComponentsPageTest, OracleOfAnotherOriginTakesTheServerTheClientAndTheSchemesAway) {
    // A foreign Oracle home with a bin folder, recorded under the Oracle registry key.
    const std::wstring home = FTemp / L"OraClient";
    ForceDirectories(home + L"\\bin");
    RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE\\KEY_OraClient10g", L"ORACLE_HOME", home);
    OpenBefore(iatInstall);
    // Going to the component page brings up a warning about the foreign database software.
    const auto [caption, text] = Answer([&] { PressNext(); });
    EXPECT_EQ(caption, L"Увага");
    EXPECT_EQ(text, L"У системi встановлено сервер бази даних який не постачався у складi iнсталятора продуктiв НОРВІК.");
    ASSERT_EQ(Current(), wpComponents);
    const std::wstring reasons = L"У системi присутнi продукти Oracle які не постачались у складi iнсталятора "
                                 L"НОРВІК.\r\nДетальна iнформацiя:\r\nOraClient10g: " + home;
    // Server, client and a scheme each show the same reasons and refuse a tick.
    for (const std::wstring product : {L"Сервер", L"Клієнт", L"Облік"}) {
        EXPECT_EQ(Details(product), product + L"\r\n\r\n\r\n\r\nЕлемент недоступний для встановлення за причинами:\r\n\r\n" +
                                        reasons + L"\r\n");
        ClickBox(product);
        EXPECT_FALSE(Ticked(product));
    }
    // The group has nothing tickable, while the applications' group is untouched.
    ClickBox(L"Oracle");
    EXPECT_EQ(State(L"Oracle"), csUnchecked);
    ClickBox(L"Програми");
    EXPECT_EQ(State(L"Програми"), csChecked) << "the applications are not concerned";
}

TEST_F(ComponentsPageTest, AnErrorOfTheChecksReachesTheErrorBoxAndTheWaitPanelGoes) {
    // A recorded server makes the schemes eligible, so their checks run.
    Install(L"Server");
    TConfigText config = StandardConfig();
    const std::wstring package = L"scheme.spz";
    // Only the first occurrence of scheme.spz in the components text is replaced, and that is
    // enough to make a check fail.
    config.Components.replace(config.Components.find(package), package.size(), L".SPZ");
    OpenBefore(iatInstall, config);
    Application().SetTitle(L"НОРВІК");
    const auto [caption, text] = Answer([&] { PressNext(); });
    // The error box takes the application's title as its caption.
    EXPECT_EQ(caption, L"НОРВІК");
    EXPECT_EQ(text, L"EAssertionFailed: Assertion failure");
    EXPECT_EQ(Current(), wpComponents);
    const std::vector<TWindowInfo> bars = ChildControls(Wizard().Handle(), L"msctls_progress32");
    ASSERT_EQ(bars.size(), 1u);
    // The wait panel is taken as the progress bar's parent; it must be hidden after the error.
    EXPECT_FALSE(IsWindowVisible(GetParent(bars.front().Handle))) << "the wait panel";
    EXPECT_TRUE(NextEnabled());
    EXPECT_TRUE(IsWindowEnabled(Button(L"&Назад")));
}

TEST_F(ComponentsPageTest, AServerInstalledByThisInstallerLetsSchemesBeTickedDirectly) {
    // With a server already recorded, neither server nor client is offered, and the schemes can be
    // ticked at once.
    Install(L"Server");
    Open(iatInstall);
    EXPECT_EQ(Outline(), (std::vector<std::wstring>{L"Програми", L"  Перший", L"  Другий", L"Oracle", L"  Схеми",
                                                    L"    Облік", L"    Кадри", L"Відео", L"  Камери"}))
        << "no server, no Instant Client";
    ClickBox(L"Кадри");
    EXPECT_TRUE(Ticked(L"Кадри"));
}

TEST_F(ComponentsPageTest, ASchemeWhoseUserTheServerHasAlreadyIsOfferedWithAWarning) {
    Install(L"Server");
    // Lives for the whole test, so both Open calls see its users.
    TOracleStandIn server;
    server.AddUser(L"SYS", L"sys", true);  // the configured SYS password
    Open(iatInstall);
    EXPECT_EQ(Details(L"Облік"), L"Облік\r\n\r\n") << "no user SCHEME yet";

    server.AddUser(L"SCHEME", L"x", false);  // both schemes are packed as scheme.spz
    Open(iatInstall);
    // The same warning is shown for both schemes, which share one package.
    const std::wstring warning =
        L"Попередження:\r\n\r\nНа серверi вже встановлено схему \"scheme\", дана схема не постачалась у складi "
        L"продуктiв iнсталятора. При встановленнi схему буде видалено.";
    EXPECT_EQ(Details(L"Облік"), L"Облік\r\n\r\n\r\n\r\n" + warning);
    EXPECT_EQ(Details(L"Кадри"), L"Кадри\r\n\r\n\r\n\r\n" + warning);
    ClickBox(L"Облік");
    EXPECT_TRUE(Ticked(L"Облік")) << "a warning does not keep the scheme from being installed";
}

TEST_F(ComponentsPageTest, AServerOfTheOldInstallerKeepsTheSchemesAway) {
    // The server record has no configuration version, so it counts as the older installer's.
    Install(L"Server", L"");
    Open(iatInstall);
    ClickBox(L"Схеми");
    EXPECT_EQ(State(L"Схеми"), csUnchecked);
    EXPECT_EQ(Details(L"Облік"), L"Облік\r\n\r\n\r\n\r\nЕлемент недоступний для встановлення за причинами:\r\n\r\n"
                                 L"На компьютері виявлено застарілу версію сервера БД.\r\nДля встановлення схеми "
                                 L"деінсталюйте сервер за допомогою старого інсталятора, а потім встановіть сервер за "
                                 L"допомогою нового інсталятора.");
}

TEST_F(ComponentsPageTest, AnInstalledInstantClientTakesTheOracleGroupAway) {
    // A recorded client removes the whole Oracle group from the tree.
    Install(L"Client");
    Open(iatInstall);
    EXPECT_EQ(Outline(), (std::vector<std::wstring>{L"Програми", L"  Перший", L"  Другий", L"Відео", L"  Камери"}));
}

TEST_F(ComponentsPageTest, TheStandardEditionServerHasItsEngine) {
    // Products of a kind without an install class are refused (tests/checks/SelectionTreeTest.cpp);
    // both server editions have theirs.
    TConfigText config = StandardConfig();
    // Swaps the server element for one built with false in place of true, and opens with the
    // program's own classes.
    const std::wstring xeServer = ServerElement(L"Сервер", L"Server", true);
    config.Components.replace(config.Components.find(xeServer), xeServer.size(),
                              ServerElement(L"Сервер", L"Server", false));
    Open(iatInstall, config, true);
    EXPECT_THAT(Details(L"Сервер"), testing::Not(testing::HasSubstr(NoInstallClassMessage)));
}

TEST_F(ComponentsPageTest, NextBuildsTheInstallListFromTheTicks) {
    Open(iatInstall);
    // Nothing ticked: Next stays on the page; Inform would fail the test if a message came up.
    Next();
    EXPECT_EQ(Current(), wpComponents) << "nothing ticked: the page stays, without a word";
    EXPECT_TRUE(InstallList().empty());

    ClickBox(L"Облік");  // refused: the server is not ticked yet
    ClickBox(L"Перший");
    ClickBox(L"Сервер");
    ClickBox(L"Облік");
    ClickBox(L"Камери");
    Next();
    ASSERT_EQ(Current(), wpResult);
    // The list puts the database first, then the application, the scheme and the video, not the
    // order of the clicks.
    EXPECT_EQ(InstallList(), (std::vector<TOperationType>{otDatabase, otFirstARM, otFirstScheme, otVideo1}));

    // Back from the result page returns to the component page with its ticks kept.
    Wizard().Controler().ClickButton(wbPrev);
    ProcessMessages();
    ASSERT_EQ(Current(), wpComponents);
    EXPECT_TRUE(Ticked(L"Перший")) << "the ticks stay as the user left them";
    EXPECT_EQ(GetFocus(), Tree().Handle());
    EXPECT_EQ(Tree().Selected(), Node(L"Програми")) << "the first node is selected on every entry";
    // Two clicks on the group leave it and both applications unticked, which drops the first
    // application from the list.
    ClickBox(L"Програми");
    ClickBox(L"Програми");
    Next();
    EXPECT_EQ(InstallList(), (std::vector<TOperationType>{otDatabase, otFirstScheme, otVideo1}));
}

TEST_F(ComponentsPageTest, TheKeyboardTicksThroughTheSameRules) {
    Open(iatInstall);
    Tree().Select(Node(L"Схеми"));
    // Space on a selected node goes through the same rules as a click: the schemes' group stays
    // unticked without a server.
    PostKey(Tree().Handle(), VK_SPACE);
    ProcessMessagesAsTheProgram();
    EXPECT_EQ(State(L"Схеми"), csUnchecked);
    Tree().Select(Node(L"Програми"));
    PostKey(Tree().Handle(), VK_SPACE);
    ProcessMessagesAsTheProgram();
    EXPECT_TRUE(Ticked(L"Перший"));
    EXPECT_TRUE(Ticked(L"Другий"));
}

// The pixels of the caption's cell that have exactly the colour.
int PixelsOfColour(HWND tree, HTREEITEM node, COLORREF colour) {
    const RECT text = TreeCaptionRect(tree, node);
    HDC dc = GetDC(tree);
    int count = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x) count += GetPixel(dc, x, y) == colour;
    ReleaseDC(tree, dc);
    return count;
}

TEST_F(ComponentsPageTest, LayoutAndTheColoursOfTheStates) {
    Open(iatInstall);
    // Maps a window's screen rectangle into the wizard's coordinates; a RECT is passed as two
    // points.
    const auto bounds = [this](HWND window) {
        RECT rect;
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, Wizard().Handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    const RECT tree = bounds(Tree().Handle());
    const RECT details = bounds(ChildControls(Wizard().Handle(), L"RichEdit20W").front().Handle);
    // Sizes scale with DPI; the details pane's width is 258 - 8 - 24 = 226 units.
    EXPECT_EQ(tree.bottom - tree.top, ScaleByDpi(296));
    EXPECT_EQ(details.bottom - details.top, ScaleByDpi(297));
    EXPECT_EQ(details.right - details.left, ScaleByDpi(258 - 8 - 24));
    EXPECT_LT(tree.right, details.left);
    // The details pane is disabled, so the user cannot edit it.
    EXPECT_FALSE(IsWindowEnabled(ChildControls(Wizard().Handle(), L"RichEdit20W").front().Handle));

    // Selecting another node keeps Облік out of the selection highlight, and the forced repaint
    // makes the pixels current before they are read.
    Tree().Select(Node(L"Програми"));
    Tree().Invalidate();
    Tree().Update();
    EXPECT_GT(PixelsOfColour(Tree().Handle(), Node(L"Облік"), RGB(128, 128, 128)), 0) << "unavailable: grey";
    EXPECT_EQ(PixelsOfColour(Tree().Handle(), Node(L"Перший"), RGB(128, 128, 128)), 0);
}

// ---- Repair and uninstall

TEST_F(ComponentsPageTest, RepairOffersOnlyApplicationsAndTheClientOfThisVersion) {
    // A copy of setup.exe as first.exe in the product's folder gives the first application a file
    // whose version the caption shows.
    const std::wstring folder = FTemp / L"Перший";
    ForceDirectories(folder);
    ASSERT_TRUE(CopyFileW((TestBinDir() + L"\\setup.exe").c_str(), (folder + L"\\first.exe").c_str(), FALSE));
    Install(L"Arm1", L"1.0", folder);
    // Recorded by version 0.9, so the second application is refused as installed by another
    // version.
    Install(L"Arm2", L"0.9");
    // Client, server, scheme and video are recorded too, but repair offers only the applications
    // and the client.
    for (const wchar_t* key : {L"Client", L"Server", L"Scheme1", L"Video1"}) Install(key);
    Open(iatRepair);
    ASSERT_EQ(Current(), wpComponentsRepair);
    // String literal pasting joins the caption with the program version from
    // NORVIK_PROGRAM_VERSION.
    const std::wstring first = L"Перший (" NORVIK_PROGRAM_VERSION L")";
    EXPECT_EQ(Outline(), (std::vector<std::wstring>{L"Програми", L"  " + first, L"  Другий", L"Oracle", L"  Клієнт"}));

    ClickBox(L"Програми");
    EXPECT_TRUE(Ticked(first));
    EXPECT_FALSE(Ticked(L"Другий"));
    EXPECT_EQ(Details(L"Другий"), L"Другий\r\n\r\n\r\n\r\nЕлемент недоступний для встановлення за причинами:\r\n\r\n"
                                  L"Програму встановлено за допомогою інсталлятора іншої версії.");
    Next();
    EXPECT_EQ(InstallList(), std::vector<TOperationType>{otFirstARM});
}

class UninstallPageTest : public ComponentsPageTest {
protected:
    // The second application is recorded without a configuration version, as the older installer
    // left it.
    void SetUp() override {
        Install(L"Arm1");
        Install(L"Arm2", L"");
        for (const wchar_t* key : {L"Server", L"Scheme1", L"Video1"}) Install(key);
        Open(iatUninstall);
        ASSERT_EQ(Current(), wpComponentsUninstall);
    }
};

TEST_F(UninstallPageTest, OffersEverythingInstalledButWhatTheOldInstallerRecorded) {
    EXPECT_EQ(Outline(), (std::vector<std::wstring>{L"Програми", L"  Перший", L"  Другий", L"Oracle", L"  Схеми",
                                                    L"    Облік", L"  Сервер", L"Відео", L"  Камери"}));
    ClickBox(L"Другий");
    EXPECT_FALSE(Ticked(L"Другий"));
    EXPECT_EQ(Details(L"Другий"), L"Другий\r\n\r\n\r\n\r\nЕлемент недоступний для встановлення за причинами:\r\n\r\n"
                                  L"Програму встановлено за допомогою інсталлятора старої версії.\r\n"
                                  L"Скористайтесь ним для видалення.");
    ClickBox(L"Облік");
    ClickBox(L"Перший");
    Next();
    ASSERT_EQ(Current(), wpResult);
    // Scheme before application: the uninstall list runs in reverse order of the install list.
    EXPECT_EQ(InstallList(), (std::vector<TOperationType>{otFirstScheme, otFirstARM})) << "uninstalled in reverse";
}

TEST_F(UninstallPageTest, AServerOnThePageNeedsARestartOnceTheOracleClientIsLoaded) {
    // The first application is ticked so that Next would otherwise go on.
    ClickBox(L"Перший");
    // A library loaded under the name oci.dll triggers the restart warning.
    const std::wstring library = FTemp / L"oci.dll";
    ASSERT_TRUE(CopyFileW((TestBinDir() + L"\\tests\\fixture_probe.dll").c_str(), library.c_str(), FALSE));
    HMODULE loaded = LoadLibraryW(library.c_str());
    ASSERT_NE(loaded, nullptr);
    const auto [caption, text] = Answer([&] { Next(); });
    FreeLibrary(loaded);
    EXPECT_EQ(caption, L"Увага");
    EXPECT_EQ(text, L"Для видалення продукту перезавантажте інсталятор та на сторінці вибору дії оберіть "
                    L"\"Видалення\".");
    // The page stays even though the server itself is not ticked.
    EXPECT_EQ(Current(), wpComponentsUninstall) << "even with the server not ticked";

    // Once the library is unloaded, Next goes on to the result page.
    ASSERT_EQ(GetModuleHandleW(L"oci.dll"), nullptr);
    Next();
    EXPECT_EQ(Current(), wpResult);
}

// ---- The unattended script

TEST_F(ComponentsPageTest, TheScriptTicksItsOperationsAndGoesOn) {
    TConfigText config = StandardConfig();
    // The script lists scheme, application and database in that order.
    config.InstallScript =
        L"<InstallScriptProps Action=\"iatInstall\" LastPage=\"wpResult\" Operations=\"[otFirstScheme, otFirstARM, otDatabase]\"/>";
    Open(iatInstall, config);
    // An empty set of installed types is passed to the script.
    TInstallScript(GetInstallerCore().GetParams().GetInstallScriptProps(), {}, Wizard().Controler()).Run();
    EXPECT_EQ(Current(), wpResult);
    // The list is reordered with the database first, whatever order the script gave.
    EXPECT_EQ(InstallList(), (std::vector<TOperationType>{otDatabase, otFirstARM, otFirstScheme}))
        << "the server first, so that the scheme may follow it";
}

}  // namespace
