// The options page in the real wizard window: which blocks the install list calls for, what the
// user chooses with real clicks and keys, the port check against real sockets, the firewall
// group against the firewall's stand-ins, and the answers the install operations get through IUI.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "ConfigFixture.h"
#include "OracleStandIn.h"
#include "RecordingFirewall.h"
#include "RegisteredService.h"
#include "UserFacts.h"
#include "WindowInspector.h"
#include "core/InstallerCore.h"
#include "engines/InstallList.h"
#include "gui/Application.h"
#include "gui/Label.h"
#include "util/SystemFacts.h"
#include "wizard/InstallerWindows.h"
#include "wizard/MainWindow.h"
#include "wizard/OptionsPage.h"
#include "wizard/WizardPages.h"

namespace {

// Stands in for the result page, which every full wizard ends with.
class TLastPage : public TfrmCustomWizardStep {
public:
    using TfrmCustomWizardStep::TfrmCustomWizardStep;
    bool IsPageNeeded() override { return true; }
};

// An operation of the install list; the page only asks which kinds the list holds.
class TListedOperation : public IInstallOperation {
public:
    // Kind is the only member the page reaches; every other member either returns a fixed value or
    // reports a failure through Unexpected.
    explicit TListedOperation(TOperationType kind) : FKind(kind) {}
    TOperationType Kind() const override { return FKind; }
    // Running any action records a test failure and returns false, so a page that started an
    // operation shows up as a failed test rather than as a silent install.
    bool Install() override { return Unexpected(); }
    bool Repair() override { return Unexpected(); }
    bool Uninstall() override { return Unexpected(); }
    // No operation is ever failed here; MarkFailed only reports that the page tried to set it.
    bool Failed() const override { return false; }
    void MarkFailed() override { Unexpected(); }
    // The path is always empty and the setter drops its argument, so nothing the page does with
    // install paths is kept.
    std::wstring GetInstallPath() const override { return {}; }
    void SetInstallPath(const std::wstring&) override {}
    bool IsUsingFiles(const std::wstring&, std::vector<TModuleUse>&) override { return Unexpected(); }

private:
    // ADD_FAILURE is non-fatal, so the test goes on. Returning false lets every bool member return
    // its result directly.
    static bool Unexpected() {
        ADD_FAILURE() << "the options page runs no operation";
        return false;
    }
    TOperationType FKind;
};

// A TCP socket listening on the port on every address of this machine, for the life of the
// object; port 0 takes a port the system finds free.
class TListeningPort {
public:
    // Binds to INADDR_ANY so the port is held on every local address, then listens with a backlog
    // of 8. getsockname reads back the bound address, which is how port 0 yields the number the
    // system picked. If any step fails, a non-fatal failure is added and the object is still
    // built.
    explicit TListeningPort(int port) {
        WSADATA data;
        // Each object starts Winsock itself and the destructor calls WSACleanup, so the
        // start/cleanup count stays balanced however many objects live at once.
        WSAStartup(MAKEWORD(2, 2), &data);
        FSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<u_short>(port));
        int size = sizeof(address);
        if (bind(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(FSocket, 8) != 0 || getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "cannot listen on port " << port << ", error " << WSAGetLastError();
        // On success this is the bound port. If bind failed, address still holds the requested
        // port, so Port() then reports what was asked for.
        FPort = ntohs(address.sin_port);
    }
    // The socket is closed before WSACleanup, while Winsock is still started for this object.
    ~TListeningPort() {
        Close();
        WSACleanup();
    }
    int Port() const { return FPort; }
    // Resets the handle after closing, so a second Close and the destructor do nothing. Tests call
    // it to free the port while the object still exists.
    void Close() {
        if (FSocket != INVALID_SOCKET) closesocket(FSocket);
        FSocket = INVALID_SOCKET;
    }

private:
    SOCKET FSocket = INVALID_SOCKET;
    int FPort = 0;
};

// A port nothing listens on: one the system has just handed out and taken back.
int FreePort() {
    // The probe is destroyed when the function returns, which closes its socket, so the number
    // returned names a port with no listener.
    TListeningPort probe(0);
    return probe.Port();
}

// ShownTitles and the expectations match controls against these exact texts; the order of the four
// titles in ShownTitles' inner loop does not matter, because results are sorted by position.
const wchar_t* const TemplatesTitle = L"Шаблон для створення БД";
const wchar_t* const PortTitle = L"Порт для підключення до БД";
const wchar_t* const SchemeTitle = L"Параметри встановлення схеми БД";
const wchar_t* const ArmTitle = L"Параметри встановлення АРМ";
// Captions of the three check boxes and the all-users item, used to find them through Control,
// Ticked and Shown.
const wchar_t* const DesktopBox = L"Створити ярлики на робочому столі";
const wchar_t* const StartMenuBox = L"Створити ярлики в головному меню";
const wchar_t* const FirewallBox = L"Додати АРМ до списку виключень брендмауера";
const wchar_t* const AllUsersItem = L"Всіх користувачів";

// A workstation application that asks, or does not ask, to be added to the firewall's exceptions.
std::wstring ArmApplication(const std::wstring& name, const std::wstring& key, bool asksFirewall) {
    // Requires that ArmElement's text contains the attribute exactly as written here; if find
    // returned npos, replace would throw std::out_of_range.
    std::wstring element = ArmElement(name, L"Програма " + key, key);
    // When asksFirewall is false, the element keeps the attribute as ArmElement wrote it.
    if (asksFirewall) {
        const std::wstring off = L"IsNeedFirewallRegistration=\"False\"";
        element.replace(element.find(off), off.size(), L"IsNeedFirewallRegistration=\"True\"");
    }
    return element;
}

// Two applications, a standard-edition or XE server with the templates, a scheme and the client.
TConfigText Configuration(const std::vector<std::pair<std::wstring, std::wstring>>& templates, bool serverXE = false,
                          bool secondAsksFirewall = true) {
    TConfigText config;
    // Five components in one tree node: two applications, the server, one scheme and the client,
    // each named by the element written into Components.
    config.Tree = L"<Node Components=\"TArm1Props TArm2Props TServerProps TScheme1Props TInstantClient\"/>";
    config.Components = ArmApplication(L"Arm1Props", L"Arm1", true) +
                        ArmApplication(L"Arm2Props", L"Arm2", secondAsksFirewall) +
                        ServerElement(L"Сервер", L"Server", serverXE) + SchemeElement(L"Scheme1Props", L"Схема", L"Scheme") +
                        L"<InstantClient OperationTypeCaption=\"Клієнт\" RegistryKey=\"Client\" NeedFreeSpace=\"1\"/>";
    // Each pair becomes one Template element, caption then file name, in vector order. Text is
    // inserted unescaped, so captions and names must hold no quotes or angle brackets. An empty
    // vector gives an empty DBTemplates list.
    config.Extra = L"<Oracle><DBTemplates>";
    for (const auto& [caption, file] : templates)
        config.Extra += L"<Template Caption=\"" + caption + L"\" FileName=\"" + file + L"\"/>";
    config.Extra += L"</DBTemplates></Oracle>";
    return config;
}

// The order matters: the first entry is the choice the page starts with.
const std::vector<std::pair<std::wstring, std::wstring>> ThreeTemplates = {
    {L"Малий", L"small.dbt"}, {L"Середній", L"medium.dbt"}, {L"Великий", L"large.dbt"}};

class OptionsPageTest : public TConfigFixture {
protected:
    // The local database takes the configured SYS password ("sys") unless a test says otherwise.
    OptionsPageTest() { FServer.AddUser(L"SYS", L"sys", true); }
    ~OptionsPageTest() override { Application().DestroyMainForm(); }

    // Opens the wizard on the configuration with these operations in the install list and follows
    // the welcome page's link: the wizard stops on the options page when it is needed, else on
    // the last page.
    void Open(const TConfigText& config, const std::vector<TOperationType>& operations) {
        // The previous wizard is destroyed first, so a test may call Open repeatedly, as the case
        // loops do.
        Application().DestroyMainForm();
        Initialize(config.Text());
        GetInstallerCore().SetWindows(&FWindows);
        // Each AddOperation call makes one TListedOperation of that kind through this factory.
        GetInstallerCore().SetInstallList(std::make_unique<TInstallList>(
            [](TOperationType kind) { return std::make_unique<TListedOperation>(kind); }));
        // The action is set before the operations are added; OnlyAnInstallNeedsThePage changes it
        // later on the open page.
        GetInstallerCore().SetActionType(iatInstall);
        for (TOperationType kind : operations) GetInstallerCore().GetInstallList().AddOperation(kind);
        // The reference is taken before ownership moves into Application, and stays valid because
        // the same object is moved, not copied.
        auto window = std::make_unique<TfrmMainSetupWizard>();
        TfrmMainSetupWizard& wizard = *window;
        Application().SetMainForm(std::move(window));
        wizard.AttachControler(ConfiguredWizardSettings(GetInstallerCore().GetParams()),
                               [this, &wizard](TWizardPages page, TWizardControler& controler) -> std::unique_ptr<TWizardStep> {
                                   if (page == wpResult) return std::make_unique<TLastPage>(controler, wizard);
                                   // The install list is the test's: no component page rebuilds it.
                                   if (page == wpComponents || page == wpComponentsRepair || page == wpComponentsUninstall)
                                       return nullptr;
                                   // The progress pages would run the operations listed here.
                                   if (page == wpProgressInstall) return nullptr;
                                   // The listed operations have no folders for the install-path page to check.
                                   if (page == wpDirectorySelect) return nullptr;
                                   // With a first-tried password set, the options page is built
                                   // with it through the three-argument constructor; otherwise
                                   // CreateWizardStep builds the program's own page.
                                   if (page == wpOptions && FFirstSysPassword)
                                       return std::make_unique<TfrmOptions>(controler, wizard, *FFirstSysPassword);
                                   // Every other page, notably the welcome and options pages, is
                                   // the program's own.
                                   return CreateWizardStep(page, controler, wizard);
                               });
        // The window is shown and brought to the foreground, and pending messages run, before the
        // first posted click looks up the welcome link by its text.
        wizard.Show();
        SetForegroundWindow(wizard.Handle());
        ProcessMessagesAsTheProgram();
        Click(Control(L"Продукти НОРВІК"));
    }

    TfrmMainSetupWizard& Wizard() const { return *dynamic_cast<TfrmMainSetupWizard*>(Application().MainForm()); }
    TWizardPages Current() const { return Wizard().Controler().CurrentPageId(); }
    // The answers the install operations read come from here, so tests check the options through
    // IUI rather than through the page's controls.
    IUI& UI() const { return GetInstallerCore().GetInstallManager().GetUI(); }

    // The control with the text that the user sees, else the first with it.
    HWND Control(const std::wstring& text) const {
        // A visible match is returned at once; otherwise the first hidden match. With no match at
        // all, a failure is added and nullptr is returned.
        HWND found = nullptr;
        for (const TWindowInfo& control : ChildControls(Wizard().Handle()))
            if (control.Text == text) {
                if (control.Visible) return control.Handle;
                if (!found) found = control.Handle;
            }
        if (!found) ADD_FAILURE() << "no control " << testing::PrintToString(text);
        return found;
    }
    // Only the first control with the text decides the result, even if a later one with the same
    // text is visible.
    bool Shown(const std::wstring& text) const {
        for (const TWindowInfo& control : ChildControls(Wizard().Handle()))
            if (control.Text == text) return control.Visible;
        return false;
    }
    // The titles of the blocks shown, from the top of the page down.
    std::vector<std::wstring> ShownTitles() const {
        // Collects the visible block titles, then sorts them by their top edge, so the result
        // follows the screen from top to bottom, not the order of the child windows.
        std::vector<TWindowInfo> shown;
        for (const TWindowInfo& control : ChildControls(Wizard().Handle()))
            for (const wchar_t* title : {TemplatesTitle, PortTitle, SchemeTitle, ArmTitle})
                if (control.Text == title && control.Visible) shown.push_back(control);
        std::ranges::sort(shown, {}, [](const TWindowInfo& title) { return title.Rect.top; });
        std::vector<std::wstring> titles;
        for (const TWindowInfo& title : shown) titles.push_back(title.Text);
        return titles;
    }
    // Only BST_CHECKED counts as ticked; an indeterminate box reads as not ticked.
    bool Ticked(const std::wstring& box) const { return SendMessageW(Control(box), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // The result label of a check, with its colour.
    std::pair<std::wstring, COLORREF> ShownResult(const std::wstring& text) const {
        // Returns an empty pair when the control is not a TLabel or is hidden, so an expectation
        // of a text and colour then fails. Failing checks are expected in red RGB(255, 0, 0) and
        // passing ones in green RGB(0, 128, 0).
        auto* label = dynamic_cast<TLabel*>(TControl::FromHandle(Control(text)));
        if (!label || !Shown(text)) return {};
        return {text, label->Color()};
    }

    // A mouse click in the middle of the control, then the messages it causes.
    void Click(HWND control) {
        // The coordinates are client coordinates of the control's middle. Both messages are only
        // queued, and ProcessMessagesAsTheProgram dispatches them the way the program's loop
        // would, so the click's handlers have run before Click returns.
        const SIZE size = ClientSize(control);
        const LPARAM middle = MAKELPARAM(size.cx / 2, size.cy / 2);
        // MK_LBUTTON goes with the press only; the release carries no button flag because the
        // button is up by then.
        PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        PostMessageW(control, WM_LBUTTONUP, 0, middle);
        ProcessMessagesAsTheProgram();
    }
    void Press(const std::wstring& button) { Click(Control(button)); }

    // The masked SYS password box.
    HWND PasswordBox() const {
        // The first Edit child with the ES_PASSWORD style is taken as the SYS password box.
        for (const TWindowInfo& control : ChildControls(Wizard().Handle(), L"Edit"))
            if (GetWindowLongW(control.Handle, GWL_STYLE) & ES_PASSWORD) return control.Handle;
        ADD_FAILURE() << "no password box";
        return nullptr;
    }
    // Types the text over what the box held, key by key.
    void Type(HWND box, const std::wstring& text) {
        // Selecting everything first makes the first typed character replace the old text. Each
        // WM_CHAR carries a repeat count of one.
        SetFocus(box);
        SendMessageW(box, EM_SETSEL, 0, -1);
        for (wchar_t c : text) PostMessageW(box, WM_CHAR, c, 1);
        ProcessMessagesAsTheProgram();
    }

    // Handed to the core in each Open; it lives as long as the fixture, as long as the core may
    // use it.
    TInstallerWindows FWindows;
    // The tests count on a later AddUser for SYS taking the place of the constructor's password.
    TOracleStandIn FServer;
    // The SYS password the page tries first; unset: the build's.
    std::optional<std::wstring> FFirstSysPassword;
};

// The page must start on the first template, follow a click, and keep both the choice and exactly
// one button per template through repeated visits.
TEST_F(OptionsPageTest, TheTemplateChoiceKeepsOneItemPerTemplateAndTheUsersChoiceAcrossVisits) {
    Open(Configuration(ThreeTemplates), {otDatabase});
    ASSERT_EQ(Current(), wpOptions);
    EXPECT_EQ(ShownTitles(), std::vector<std::wstring>{TemplatesTitle});
    // The parent of the first radio button is the group that holds all the template items; its
    // Button children are counted after the visits.
    HWND group = GetParent(Control(L"Малий"));
    EXPECT_EQ(UI().GetDBTemplateFileName(), L"small.dbt") << "the first is chosen at first";

    Click(Control(L"Середній"));
    EXPECT_EQ(UI().GetDBTemplateFileName(), L"medium.dbt");
    // Two round trips: a page that added its items again on every entry would hold 6 or 9 buttons
    // instead of 3.
    for (int visit = 0; visit < 2; ++visit) {
        Press(L"&Далі");
        ASSERT_EQ(Current(), wpResult);
        Press(L"&Назад");
        ASSERT_EQ(Current(), wpOptions);
    }
    const std::vector<TWindowInfo> items = ChildControls(group, L"Button");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Text, L"Малий");
    EXPECT_EQ(items[1].Text, L"Середній");
    EXPECT_EQ(items[2].Text, L"Великий");
    EXPECT_EQ(UI().GetDBTemplateFileName(), L"medium.dbt") << "the choice survives the visits";
}

TEST_F(OptionsPageTest, EveryBlockTheListCallsForShowsInItsPlace) {
    // Port 1521 is held before the wizard opens, so the automatic check finds it taken and the
    // port block appears between the templates and the applications.
    TListeningPort taken(1521);
    Open(Configuration(ThreeTemplates), {otFirstARM, otDatabase});
    ASSERT_EQ(Current(), wpOptions);
    EXPECT_EQ(ShownTitles(), (std::vector<std::wstring>{TemplatesTitle, PortTitle, ArmTitle}));
    // Freed before Next, so the check on leaving passes; the check on coming back then hides the
    // port block.
    taken.Close();
    Press(L"&Далі");
    ASSERT_EQ(Current(), wpResult);
    Press(L"&Назад");
    ASSERT_EQ(Current(), wpOptions);
    EXPECT_EQ(ShownTitles(), (std::vector<std::wstring>{TemplatesTitle, ArmTitle})) << "the port is free now";
}

TEST_F(OptionsPageTest, APageNoBlockCallsForIsPassedOverAndStillAnswers) {
    // Every case passes over the options page, yet IUI must still give the defaults: port 1521,
    // the configured password, both shortcut kinds, shortcuts for the current user only, and the
    // firewall exception.
    const struct {
        const char* Name;
        TConfigText Config;
        std::vector<TOperationType> Operations;
        const wchar_t* TemplateFile;
    } cases[] = {
        {"server with one template", Configuration({{L"Єдиний", L"only.dbt"}}), {otDatabase}, L"only.dbt"},
        {"XE server: no templates", Configuration(ThreeTemplates, true), {otDatabase, otInstantClient}, L""},
        {"client only", Configuration(ThreeTemplates), {otInstantClient}, L""},
        {"scheme into an installed server", Configuration(ThreeTemplates), {otFirstScheme}, L""},
        {"nothing", Configuration(ThreeTemplates), {}, L""},
    };
    // Each case reopens a fresh wizard; SCOPED_TRACE adds the case name to any failure in the
    // loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Config, c.Operations);
        EXPECT_EQ(Current(), wpResult);
        EXPECT_EQ(UI().GetDBTemplateFileName(), c.TemplateFile);
        EXPECT_EQ(UI().GetDBPort(), 1521);
        EXPECT_EQ(UI().GetSysPassword(), L"sys") << "the configured password";
        IWizardOptions& options = UI().GetOptions();
        EXPECT_TRUE(options.GetDesktopShortcut());
        EXPECT_TRUE(options.GetStartMenuShortcut());
        EXPECT_EQ(options.GetShortcutsForAllUsers(), 0);
        EXPECT_TRUE(options.GetAddToFirewall());
    }
}

TEST_F(OptionsPageTest, OnlyAnInstallNeedsThePage) {
    Open(Configuration(ThreeTemplates), {otFirstARM});
    ASSERT_EQ(Current(), wpOptions);
    // The page is taken while the action is install; IsPageNeeded is then asked directly, so it
    // must read the action type at each call.
    auto& page = dynamic_cast<TfrmOptions&>(*Wizard().Controler().CurrentPage());
    for (TInstallActionType action : {iatRepair, iatUninstall, iatUnknown}) {
        GetInstallerCore().SetActionType(action);
        EXPECT_FALSE(page.IsPageNeeded()) << static_cast<int>(action);
    }
    GetInstallerCore().SetActionType(iatInstall);
    EXPECT_TRUE(page.IsPageNeeded());
}

TEST_F(OptionsPageTest, TheAllUsersChoiceFollowsTheShortcutBoxes) {
    // The object is held for the whole test, since the page reads these facts when it opens.
    const TUserFacts administrator(true);
    Open(Configuration(ThreeTemplates), {otFirstARM, otSecondARM});
    ASSERT_EQ(Current(), wpOptions);
    EXPECT_EQ(ShownTitles(), std::vector<std::wstring>{ArmTitle});
    HWND allUsers = Control(AllUsersItem);
    EXPECT_TRUE(IsWindowEnabled(allUsers));

    // Both shortcut boxes start ticked. The all-users item stays enabled while either box is
    // ticked and is disabled only when both are off.
    Click(Control(DesktopBox));
    EXPECT_FALSE(Ticked(DesktopBox));
    EXPECT_TRUE(IsWindowEnabled(allUsers)) << "the start-menu shortcuts are still made";
    Click(Control(StartMenuBox));
    EXPECT_FALSE(IsWindowEnabled(allUsers)) << "no shortcut, nothing to choose";
    Click(Control(StartMenuBox));
    EXPECT_TRUE(IsWindowEnabled(allUsers));

    // Choosing all users gives GetShortcutsForAllUsers 1; the firewall box is unticked afterwards
    // to show it does not touch that choice.
    Click(allUsers);
    Click(Control(FirewallBox));
    IWizardOptions& options = UI().GetOptions();
    // The options interface IUI gives out is the options page itself, not a copy of its values.
    EXPECT_EQ(&options, static_cast<IWizardOptions*>(&dynamic_cast<TfrmOptions&>(*Wizard().Controler().CurrentPage())));
    EXPECT_FALSE(options.GetDesktopShortcut());
    EXPECT_TRUE(options.GetStartMenuShortcut());
    EXPECT_EQ(options.GetShortcutsForAllUsers(), 1);
    EXPECT_FALSE(options.GetAddToFirewall());
    EXPECT_TRUE(IsWindowEnabled(allUsers)) << "the firewall box leaves the choice alone";
}

TEST_F(OptionsPageTest, AUserWhoIsNoAdministratorMakesShortcutsForHimself) {
    // For a user without administrator rights, the all-users item stays disabled even after the
    // shortcut boxes are turned off and on again, and the answer stays 0.
    const TUserFacts user(false);
    Open(Configuration(ThreeTemplates), {otFirstARM});
    ASSERT_EQ(Current(), wpOptions);
    EXPECT_FALSE(IsWindowEnabled(Control(AllUsersItem)));
    Click(Control(DesktopBox));
    Click(Control(DesktopBox));
    EXPECT_FALSE(IsWindowEnabled(Control(AllUsersItem)));
    EXPECT_EQ(UI().GetOptions().GetShortcutsForAllUsers(), 0);
}

class FirewallGroupTest : public OptionsPageTest {
protected:
    // SharedAccess is the Windows firewall service; FFirewall's Profile answers the page's queries
    // about the firewall.
    TRegisteredService FService{L"SharedAccess"};
    TRecordingFirewall FFirewall;
};

TEST_F(FirewallGroupTest, ShownOnlyWhenTheFirewallIsOnAndEveryApplicationAsksForIt) {
    // Started once before the loop; the case that stops the service is last, so every earlier case
    // sees it running.
    FService.Start();
    const struct {
        const char* Name;
        bool ServiceRunning, FirewallOn, SecondAsks;
        std::wstring FailingMember;
        bool Shown;
    } cases[] = {
        {"all ask, firewall on", true, true, true, L"", true},
        {"one does not ask", true, true, false, L"", false},
        {"firewall off", true, false, true, L"", false},
        {"firewall cannot be asked", true, true, true, L"FirewallEnabled", false},
        {"firewall service stopped", false, true, true, L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.ServiceRunning) {
            ASSERT_TRUE(FService.Control(SERVICE_CONTROL_STOP, SERVICE_STOPPED));
        }
        // FailingMember names a profile member whose call fails, for the case where the firewall
        // cannot be queried.
        FFirewall.Profile->Properties[L"FirewallEnabled"] = TVariant(c.FirewallOn);
        FFirewall.Profile->FailingMember = c.FailingMember;
        // SecondAsks decides whether the second listed application asks for the firewall
        // exception; the box shows only when every listed one asks.
        Open(Configuration(ThreeTemplates, false, c.SecondAsks), {otFirstARM, otSecondARM});
        ASSERT_EQ(Current(), wpOptions) << "the page shows for the applications whatever the firewall";
        EXPECT_EQ(Shown(FirewallBox), c.Shown);
        EXPECT_TRUE(Shown(DesktopBox));
    }
}

TEST_F(FirewallGroupTest, AnApplicationOutsideTheListDoesNotHideIt) {
    FService.Start();
    // The second application does not ask, but it is not in the install list, so only the first
    // application's request counts and the box shows.
    Open(Configuration(ThreeTemplates, false, false), {otFirstARM});
    ASSERT_EQ(Current(), wpOptions);
    EXPECT_TRUE(Shown(FirewallBox));
}

TEST_F(OptionsPageTest, TheUsualPortTakenShowsThePortToChooseAndNextWaitsForAFreeOne) {
    // Port 1521 held and a single template, so the port block is the only one shown.
    TListeningPort taken(1521);
    Open(Configuration({{L"Єдиний", L"only.dbt"}}), {otDatabase});
    ASSERT_EQ(Current(), wpOptions);
    EXPECT_EQ(ShownTitles(), std::vector<std::wstring>{PortTitle});
    const std::wstring takenText = L"Порт 1521 зайнятий іншою поограмою або заблокований фаєрволом.";
    EXPECT_FALSE(Shown(takenText)) << "the automatic check shows nothing";

    // Next runs the check itself: the page stays and shows the taken result in red.
    Press(L"&Далі");
    EXPECT_EQ(Current(), wpOptions);
    EXPECT_EQ(ShownResult(takenText), std::make_pair(takenText, RGB(255, 0, 0)));

    // The port from FreePort is typed over the edit box that holds 1521, found by its text.
    const int free = FreePort();
    HWND edit = nullptr;
    for (const TWindowInfo& control : ChildControls(Wizard().Handle(), L"Edit"))
        if (control.Text == L"1521") edit = control.Handle;
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t digit : std::to_wstring(free)) PostMessageW(edit, WM_CHAR, digit, 1);
    ProcessMessagesAsTheProgram();
    Press(L"Перевірити");
    const std::wstring freeText = L"Порт " + std::to_wstring(free) + L" вільний та готовий до роботи.";
    EXPECT_EQ(ShownResult(freeText), std::make_pair(freeText, RGB(0, 128, 0)));
    EXPECT_EQ(UI().GetDBPort(), free);

    // Holding the same port again makes the second check report it taken, so the result is not
    // kept from the first check. It is freed before Next so that the final check passes.
    TListeningPort nowTaken(free);
    Press(L"Перевірити");
    const std::wstring nowTakenText = L"Порт " + std::to_wstring(free) + L" зайнятий іншою поограмою або заблокований фаєрволом.";
    EXPECT_EQ(ShownResult(nowTakenText), std::make_pair(nowTakenText, RGB(255, 0, 0))) << "each check runs afresh";
    nowTaken.Close();

    Press(L"&Далі");
    EXPECT_EQ(Current(), wpResult);
    // The port handed on is the typed one, not the usual 1521.
    EXPECT_EQ(UI().GetDBPort(), free);

    // With 1521 free again and three templates, a fresh wizard shows only the templates block.
    taken.Close();
    Open(Configuration(ThreeTemplates), {otDatabase});
    EXPECT_EQ(ShownTitles(), std::vector<std::wstring>{TemplatesTitle}) << "the usual port free: no port to choose";
}

const wchar_t* const SysRefused = L"Неможливо підключитись під адміністратором БД";
const wchar_t* const SysAccepted = L"Введений пароль головного користувача вірний";

TEST_F(OptionsPageTest, TheSysPasswordIsMaskedAndShowsAboveTheApplicationsWhenItDoesNotLogOn) {
    // SYS now logs on only with "other", so the configured password is refused and the scheme
    // block appears above the applications, the box masked with '*' and still holding the
    // configured text.
    FServer.AddUser(L"SYS", L"other", true);
    Open(Configuration(ThreeTemplates), {otFirstScheme, otFirstARM});
    ASSERT_EQ(Current(), wpOptions);
    EXPECT_EQ(ShownTitles(), (std::vector<std::wstring>{SchemeTitle, ArmTitle}));
    HWND password = PasswordBox();
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(WindowText(password), L"sys") << "the configured password";
    EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), L'*');
    EXPECT_EQ(UI().GetSysPassword(), L"sys");
}

TEST_F(OptionsPageTest, AWrongSysPasswordKeepsThePageUntilOneThatLogsOnIsTyped) {
    // Only "Right42" logs on, so the configured password fails the automatic check.
    FServer.AddUser(L"SYS", L"Right42", true);
    Open(Configuration(ThreeTemplates), {otFirstScheme});
    ASSERT_EQ(Current(), wpOptions);
    EXPECT_EQ(ShownTitles(), std::vector<std::wstring>{SchemeTitle});
    EXPECT_FALSE(Shown(SysRefused)) << "the automatic check shows nothing";

    // Next runs the check and keeps the page, showing the refusal in red.
    Press(L"&Далі");
    EXPECT_EQ(Current(), wpOptions);
    EXPECT_EQ(ShownResult(SysRefused), std::make_pair(std::wstring(SysRefused), RGB(255, 0, 0)));

    Type(PasswordBox(), L"Right42");
    Press(L"Перевірити");
    EXPECT_EQ(ShownResult(SysAccepted), std::make_pair(std::wstring(SysAccepted), RGB(0, 128, 0)));
    // Type replaces the whole text, so the box now holds only the wrong password and Next must
    // stay on the page.
    Type(PasswordBox(), L"Wrong");
    Press(L"Перевірити");
    EXPECT_EQ(ShownResult(SysRefused), std::make_pair(std::wstring(SysRefused), RGB(255, 0, 0)))
        << "each check runs afresh";
    Press(L"&Далі");
    EXPECT_EQ(Current(), wpOptions);

    // Once a password that logs on is typed, Next leaves and IUI hands on the typed password.
    Type(PasswordBox(), L"Right42");
    Press(L"&Далі");
    EXPECT_EQ(Current(), wpResult);
    EXPECT_EQ(UI().GetSysPassword(), L"Right42");
}

// The first-tried password is used when it logs on. If it is refused, the configured one is tried.
// When both are refused the page stays, showing and handing on the configured one.
TEST_F(OptionsPageTest, TheFirstTriedSysPasswordComesBeforeTheTypedOne) {
    const struct {
        const char* Name;
        std::wstring FirstTried, ServerPassword;
        TWizardPages Page;
        std::wstring HandedOn;
    } cases[] = {
        {"none, the configured one logs on", L"", L"sys", wpResult, L"sys"},
        {"none, the configured one is refused", L"", L"other", wpOptions, L"sys"},
        {"the first-tried logs on", L"42", L"42", wpResult, L"42"},
        {"the first-tried is refused, the configured one logs on", L"42", L"sys", wpResult, L"sys"},
        {"both refused", L"42", L"other", wpOptions, L"sys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The optional is set in every case, so each Open builds the options page with the
        // three-argument constructor.
        FFirstSysPassword = c.FirstTried;
        FServer.AddUser(L"SYS", c.ServerPassword, true);
        Open(Configuration(ThreeTemplates), {otFirstScheme});
        EXPECT_EQ(Current(), c.Page);
        EXPECT_EQ(UI().GetSysPassword(), c.HandedOn) << "the password that logs on is handed on";
        if (c.Page == wpOptions) {
            EXPECT_EQ(WindowText(PasswordBox()), L"sys") << "the first-tried one is never shown";
        }
    }
}

TEST_F(OptionsPageTest, WithTheServerInTheListNoSysPasswordIsAsked) {
    FServer.AddUser(L"SYS", L"other", true);
    Open(Configuration({{L"Єдиний", L"only.dbt"}}), {otDatabase, otFirstScheme});
    EXPECT_EQ(Current(), wpResult) << "the new server takes the configured password";
    EXPECT_EQ(UI().GetSysPassword(), L"sys");
}

}  // namespace
