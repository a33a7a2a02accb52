// The wizard's real windows: the main window, the welcome, action-selection and licence pages,
// closing, help keys and the wait panel, driven as a user would through their controls.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <map>

#include "ConfigFixture.h"
#include "WindowInspector.h"
#include "WizardDriver.h"
#include "core/InstallerCore.h"
#include "engines/InstallList.h"
#include "registry/InstalledPrograms.h"
#include "util/Exceptions.h"
#include "gui/Application.h"
#include "gui/ToolButton.h"
#include "wizard/InstallScript.h"
#include "wizard/InstallerWindows.h"
#include "wizard/MainWindow.h"
#include "wizard/WizardPages.h"
#include "wizard/ActionSelectPage.h"
#include "wizard/LicensePage.h"
#include "util/FileSystem.h"
#include "util/Processes.h"

namespace {

// Registry path under HKEY_LOCAL_MACHINE where Install writes the values that make a component
// count as installed. The component's key is appended after the trailing backslash.
const wchar_t* const InstalledKey = L"Software\\Karvel\\InstalledComponents\\";

// Stands in for the result page, which every full wizard ends with.
class TLastPage : public TfrmCustomWizardStep {
public:
    using TfrmCustomWizardStep::TfrmCustomWizardStep;
    // The page is always needed, so the controller never passes over it. Walks that need no other
    // page end here.
    bool IsPageNeeded() override { return true; }
};

// Stands in for a page whose check fails the first time with an error nobody handles.
class TFailingPage : public TfrmCustomWizardStep {
public:
    using TfrmCustomWizardStep::TfrmCustomWizardStep;
    bool IsPageNeeded() override { return true; }
    // The first call throws, and every later call lets the user on. One click therefore shows the
    // error box and the next click works, as AnErrorInAClickHandlerIsShownAndTheWizardGoesOn
    // expects.
    bool CanGoNext() override {
        if (FChecks++ == 0) throw EAssertionFailed(L"Шлях не перевірено");
        return true;
    }

private:
    // Counts the CanGoNext calls; only the value zero makes the check throw.
    int FChecks = 0;
};

// Stands in for a page that cannot be left.
class TRefusingPage : public TfrmCustomWizardStep {
public:
    using TfrmCustomWizardStep::TfrmCustomWizardStep;
    bool IsPageNeeded() override { return true; }
    // Next can never leave this page, so a script that must pass it keeps waiting on it.
    bool CanGoNext() override { return false; }
};

// Each test writes a configuration, opens the wizard as the Application's main form and checks it
// through its child windows, found by text or window class.
class WizardWindowTest : public TConfigFixture {
protected:
    // Drops the main form a test leaves behind. The core refuses to start while a main form
    // exists, so the next test must begin with none.
    ~WizardWindowTest() override { Application().DestroyMainForm(); }

    // Opens the wizard on a configuration with two applications, an Instant Client and a server;
    // a page that fails once may stand in for the page of `failing`, one that cannot be left for
    // the page of `refusing`.
    void Open(TConfigText config = {}, TWizardPages failing = wpNone, TWizardPages refusing = wpNone) {
        // Only an empty tree is replaced by the default configuration; a caller's tree keeps its
        // own components.
        if (config.Tree.empty()) {
            config.Tree = L"<Node Components=\"TArm1Props TArm2Props TInstantClient TServerProps\"/>";
            config.Components = ArmElement(L"Arm1Props", L"Перший", L"Arm1") + ArmElement(L"Arm2Props", L"Другий", L"Arm2") +
                                L"<InstantClient OperationTypeCaption=\"Клієнт\" RegistryKey=\"Client\" NeedFreeSpace=\"1\"/>" +
                                ServerElement(L"Сервер", L"Server", false);
        }
        Initialize(config.Text());
        // The windows and an empty install list go to the core before the main window is made,
        // because the wizard's pages may reach both as soon as they are created.
        GetInstallerCore().SetWindows(&FWindows);
        GetInstallerCore().SetInstallList(std::make_unique<TInstallList>());
        auto window = std::make_unique<TfrmMainSetupWizard>();
        TfrmMainSetupWizard& wizard = *window;
        // The Application now owns the window. The lambda below captures `wizard` by reference,
        // which stays valid while the Application keeps it.
        Application().SetMainForm(std::move(window));
        wizard.AttachControler(
            ConfiguredWizardSettings(GetInstallerCore().GetParams()),
            [&wizard, failing, refusing](TWizardPages page, TWizardControler& controler) -> std::unique_ptr<TWizardStep> {
                if (page == wpResult) return std::make_unique<TLastPage>(controler, wizard);
                // These pages run the install list, which the walks here leave empty.
                if (page == wpProgressInstall || page == wpProgressRepair || page == wpProgressUninstall)
                    return nullptr;
                if (page == failing) return std::make_unique<TFailingPage>(controler, wizard);
                if (page == refusing) return std::make_unique<TRefusingPage>(controler, wizard);
                // The component pages have tests of their own.
                if (page == wpComponents || page == wpComponentsRepair || page == wpComponentsUninstall) return nullptr;
                return CreateWizardStep(page, controler, wizard);
            });
        wizard.Show();
        // Handles the messages Show queued, so the first page exists and is laid out before the
        // test looks for its controls.
        ProcessMessages();
    }

    // Writes PATH and CONFIGVERSION under the component's key. For example, Install(L"Arm1") makes
    // the first application installed. Tests call it before Open.
    void Install(const std::wstring& key) {
        RegWriteString(HKEY_LOCAL_MACHINE, InstalledKey + key, L"PATH", L"C:\\Prog");
        RegWriteString(HKEY_LOCAL_MACHINE, InstalledKey + key, L"CONFIGVERSION", L"1.0");
    }

    // Handed to the core by Open, and by the tests that let the core build the main window itself.
    TInstallerWindows FWindows;

    // The tests that let the core create the window reach it this way too, since it is always the
    // Application's main form.
    TfrmMainSetupWizard& Wizard() const { return *dynamic_cast<TfrmMainSetupWizard*>(Application().MainForm()); }
    TWizardPages Current() const { return Wizard().Controler().CurrentPageId(); }
    template <class T>
    T& Page() const {
        // A reference dynamic_cast throws std::bad_cast when the current page is of another class,
        // so a test on the wrong page fails at once.
        return dynamic_cast<T&>(*Wizard().Controler().CurrentPage());
    }

    // The match is exact, accelerator ampersand included. A missing control adds a non-fatal
    // failure and gives nullptr, so the test goes on to report its other checks.
    HWND Control(const std::wstring& text) const {
        for (const TWindowInfo& control : ChildControls(Wizard().Handle()))
            if (control.Text == text) return control.Handle;
        ADD_FAILURE() << "no control " << testing::PrintToString(text);
        return nullptr;
    }
    // A control that is not found counts as hidden, so EXPECT_FALSE(Shown(...)) also holds when
    // the control does not exist.
    bool Shown(const std::wstring& text) const {
        for (const TWindowInfo& control : ChildControls(Wizard().Handle()))
            if (control.Text == text) return control.Visible;
        return false;
    }

    void Click(HWND control) { ClickControl(control); }
    void Press(const std::wstring& button) {
        // BM_CLICK is sent synchronously, and the queue is drained after it, so the page has
        // reacted before the next check.
        SendMessageW(Control(button), BM_CLICK, 0, 0);
        ProcessMessages();
    }
    // The large link on the welcome page moves the wizard to the first page the configuration and
    // the installed programs need.
    void FollowLargeLink() {
        Click(Control(L"Продукти НОРВІК"));
    }
    // The text of the licence page's rich text box.
    std::wstring LicenceText() const {
        // Only a visible RichEdit20W counts. The text is empty when the licence page is not
        // showing.
        for (const TWindowInfo& control : ChildControls(Wizard().Handle(), L"RichEdit20W"))
            if (control.Visible) return control.Text;
        return {};
    }

    // Runs `action`, expects one message box, returns its caption and text and presses `button`.
    std::pair<std::wstring, std::wstring> Answer(const std::function<void()>& action, const std::wstring& button) {
        std::wstring caption, text;
        // The second function handles the dialog that appears while the action runs.
        RunWithDriver(action, [&](HWND dialog) {
            caption = WindowText(dialog);

            for (const TWindowInfo& control : ChildControls(dialog, L"Static")) text += control.Text;
            for (const TWindowInfo& control : ChildControls(dialog, L"Button"))
                if (control.Text == button) ClickButton(control.Handle);
        });
        return {caption, text};
    }
};

// Before Open there is no main window, so asking for the UI fails an assertion. Afterwards the UI
// is the wizard's controller, and a second Initialize refuses to build another main window.
TEST_F(WizardWindowTest, CoreHandsOutTheMainWindowsUIAndRefusesASecondMainWindow) {
    GetInstallerCore().SetWindows(&FWindows);
    IInstallManager& manager = GetInstallerCore().GetInstallManager();
    try {
        manager.GetUI();
        ADD_FAILURE() << "a UI without a main window";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), L"Assertion failure");
    }

    Open();
    EXPECT_EQ(&GetInstallerCore().GetInstallManager().GetUI(), static_cast<IUI*>(&Wizard().Controler()));
    try {
        GetInstallerCore().Initialize();
        ADD_FAILURE() << "a second main window";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), L"Увы, загадочным образом ВНЕЗАПНО появилась непредвиденная логикой Application.MainForm");
    }
}

// Here Initialize builds the window itself. Answering yes destroys its handle, while the form
// object lives on until DestroyMainForm, after which a new window can be created.
TEST_F(WizardWindowTest, ClosingTheMainWindowDropsTheCoresUI) {
    TConfigText config;
    config.Tree = L"<Node Components=\"TArm1Props\"/>";
    config.Components = ArmElement(L"Arm1Props", L"Перший", L"Arm1");
    UseConfig(config.Text());
    GetInstallerCore().SetWindows(&FWindows);
    GetInstallerCore().Initialize();
    GetInstallerCore().GetInstallManager().GetUI();

    Answer([&] { SendMessageW(Wizard().Handle(), WM_CLOSE, 0, 0); }, L"Т&ак");
    ASSERT_EQ(Wizard().Handle(), nullptr);
    Application().DestroyMainForm();

    // A new main window: the core must hand out its UI, not the one of the window that is gone.
    CreateWizardMainWindow();
    IUI* second = &GetInstallerCore().GetInstallManager().GetUI();
    EXPECT_EQ(second, static_cast<IUI*>(&Wizard().Controler()));
}

// Sizes are given at 96 dpi and scaled. The three footer buttons are each 92 wide and start at
// 302, 399 and 504 in client coordinates.
TEST_F(WizardWindowTest, MainWindowGeometryFooterAndVersion) {
    Open();
    EXPECT_EQ(ClientSize(Wizard().Handle()).cx, ScaleByDpi(600));
    EXPECT_EQ(ClientSize(Wizard().Handle()).cy, ScaleByDpi(466));
    const struct {
        const wchar_t* Caption;
        int Left;
    } buttons[] = {{L"&Назад", 302}, {L"&Далі", 399}, {L"В&ихід", 504}};
    for (const auto& button : buttons) {
        RECT rect;
        GetWindowRect(Control(button.Caption), &rect);
        // Two points, the rectangle's corners, are mapped from screen coordinates to the wizard's
        // client area.
        MapWindowPoints(nullptr, Wizard().Handle(), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, ScaleByDpi(button.Left)) << testing::PrintToString(std::wstring(button.Caption));
        EXPECT_EQ(rect.right - rect.left, ScaleByDpi(92));
    }
    HWND version = Control(FormatVersionText(ProgramFileVersion(), L"1.0"));
    EXPECT_FALSE(IsWindowEnabled(version));
    EXPECT_EQ(FormatVersionText(L"1.2.3.4", L"2026"), L"Версiя 1.2.3.4 2026");
}

// The caption is the configured title. Contacts, owner and third-party products appear as controls
// on the welcome page, and the e-mail address is shown as a mailto link.
TEST_F(WizardWindowTest, WelcomePageShowsContactsAndProductsAndItsLinkLeadsOn) {
    TConfigText config;
    config.Tree = L"<Node Components=\"TArm1Props\"/>";
    config.Components = ArmElement(L"Arm1Props", L"Перший", L"Arm1");
    config.InterfaceAttributes = L" EMail=\"help@norvik.example\" WebPage=\"https://norvik.example\""
                                 L" OwnerInformation=\"ТОВ «Норвік»\"";
    config.Products = L"<ThirdPartyProducts Caption=\"Інші програми\"><A Caption=\"Переглядач\" Executable=\"v.exe\""
                      L" x64=\"False\"/><B Caption=\"Кодеки\" Executable=\"c.cmd\" x64=\"True\"/></ThirdPartyProducts>";
    Open(config);

    ASSERT_EQ(Current(), wpWelcome);
    EXPECT_EQ(WindowText(Wizard().Handle()), L"Тест");
    EXPECT_FALSE(Shown(L"В&ихід")) << "the footer is hidden on the welcome page";
    EXPECT_TRUE(Shown(L"https://norvik.example"));
    EXPECT_TRUE(Shown(L"mailto:help@norvik.example"));
    EXPECT_TRUE(Shown(L"ТОВ «Норвік»"));
    EXPECT_TRUE(Shown(L"Інші програми"));
    EXPECT_TRUE(Shown(L"Переглядач"));
    EXPECT_TRUE(Shown(L"Кодеки"));

    FollowLargeLink();
    EXPECT_TRUE(Shown(L"В&ихід"));
    EXPECT_EQ(GetInstallerCore().GetActionType(), iatInstall) << "nothing installed: the action is install";
    // With nothing installed and no licence file, the link goes straight from the welcome page to
    // the last page.
    EXPECT_EQ(Current(), wpResult) << "no page between is needed in this configuration";
}

// The executable is resolved under the setup directory's Files\ThirdProducts. The whole string,
// argument included, is reported as the missing file, and the wizard stays where it was.
TEST_F(WizardWindowTest, ProductLinkStartsTheProductAtOnce) {
    TConfigText config;
    config.Tree = L"<Node Components=\"TArm1Props\"/>";
    config.Components = ArmElement(L"Arm1Props", L"Перший", L"Arm1");
    config.Products = L"<ThirdPartyProducts><A Caption=\"Переглядач\" Executable=\"missing\\viewer.exe /s\" x64=\"False\"/>"
                      L"</ThirdPartyProducts>";
    Open(config);
    const auto [caption, text] = Answer([&] { Click(Control(L"Переглядач")); }, L"О&К");
    EXPECT_EQ(caption, L"Увага");
    EXPECT_EQ(text, L"Не знайдено файл " + GetSetupDir() + L"Files\\ThirdProducts\\missing\\viewer.exe /s.");
    EXPECT_EQ(Current(), wpWelcome);
}

TEST_F(WizardWindowTest, NoProductsNoProductSection) {
    Open();
    EXPECT_FALSE(Shown(L"Встановлення сторонніх продуктів"));
}

// The first application and the client are installed but the second application is not, so all
// three actions are on offer. Next stays disabled until one is chosen, and clicking Repair sets
// the core's action at once.
TEST_F(WizardWindowTest, ActionPageOffersWhatTheInstalledProductsAllow) {
    Install(L"Arm1");
    Install(L"Client");
    Open();
    FollowLargeLink();
    ASSERT_EQ(Current(), wpActionSelect);
    EXPECT_FALSE(IsWindowEnabled(Control(L"&Далі")));
    EXPECT_TRUE(IsWindowEnabled(Control(L"&Назад")));
    auto& page = Page<TfrmActionSelect>();
    EXPECT_TRUE(page.ActionButton(iatInstall).Enabled()) << "the second application is not installed";
    EXPECT_TRUE(page.ActionButton(iatRepair).Enabled());
    EXPECT_TRUE(page.ActionButton(iatUninstall).Enabled());

    Click(page.ActionButton(iatRepair).Handle());
    EXPECT_EQ(GetInstallerCore().GetActionType(), iatRepair);
}

TEST(ActionRules, InstallAndRepairOffers) {
    // Everything the configuration can install. Each case gives the installed set and whether
    // install and repair may be offered.
    const TOperationsTypeSet available{otDatabase, otInstantClient, otFirstARM, otFirstScheme};
    const struct {
        TOperationsTypeSet Installed;
        bool Install, Repair;
    } cases[] = {
        {{}, true, false},
        {{otFirstARM}, true, true},
        {{otDatabase, otInstantClient, otFirstARM, otFirstScheme}, false, true},
        {{otInstantClient, otFirstARM}, false, true},  // server and schemes do not count beside a client
        {{otDatabase, otFirstARM, otFirstScheme}, false, true},  // the client does not count beside a server
        {{otDatabase}, true, false},
        {{otVideo1}, true, false},  // a video component is no workstation application
    };
    // The failure message prints the installed set's bits, so a failing case can be identified.
    for (const auto& c : cases) {
        EXPECT_EQ(CanOfferInstall(available, c.Installed), c.Install) << c.Installed.Bits();
        EXPECT_EQ(CanOfferRepair(c.Installed), c.Repair) << c.Installed.Bits();
    }
}

// Adds a licence file in the temporary directory to the configuration with two applications. Its
// content is written as raw bytes, so tests can pass RTF or plain text.
class LicenceTest : public WizardWindowTest {
protected:
    void OpenWithLicence(const std::string& content, const std::wstring& installScript = {},
                         TWizardPages refusing = wpNone) {
        FLicence = FTemp / L"licence.rtf";
        WriteBytes(FLicence, content);
        TConfigText config;
        config.Tree = L"<Node Components=\"TArm1Props TArm2Props\"/>";
        config.Components = ArmElement(L"Arm1Props", L"Перший", L"Arm1") + ArmElement(L"Arm2Props", L"Другий", L"Arm2");
        // The licence path is a full path, so the wizard reads the file the test wrote.
        config.InterfaceAttributes = L" LicenceFileName=\"" + FLicence + L"\"";
        if (!installScript.empty()) config.InstallScript = installScript;
        Open(config, wpNone, refusing);
    }
    std::wstring FLicence;
};

// The caption joins the title and the page header. The two radio buttons turn Next on and off, and
// Back leads to the welcome page.
TEST_F(LicenceTest, NextOnlyWhileTheLicenceIsAccepted) {
    OpenWithLicence("{\\rtf1\\ansi Licence \\b terms\\b0.\\par}");
    FollowLargeLink();
    ASSERT_EQ(Current(), wpLicense);
    EXPECT_EQ(WindowText(Wizard().Handle()), L"Тест: Заголовок 7");
    EXPECT_TRUE(Shown(L"Заголовок 7"));
    EXPECT_TRUE(Shown(L"Опис 7"));
    HWND next = Control(L"&Далі");
    EXPECT_FALSE(IsWindowEnabled(next));
    // The RTF is rendered, so the box's text starts with the words themselves; the control words
    // and the bold markup do not appear in it.
    EXPECT_EQ(LicenceText().find(L"Licence terms."), 0u);

    Press(L"Я ознайомився та згоден з умовами лiцензiйної угоди");
    EXPECT_TRUE(IsWindowEnabled(next));
    Press(L"Я не згоден з умовами лiцензiйної угоди");
    EXPECT_FALSE(IsWindowEnabled(next));
    EXPECT_FALSE(Page<TfrmLicenseAgreement>().CanGoNext());

    Press(L"&Назад");
    EXPECT_EQ(Current(), wpWelcome);
    EXPECT_FALSE(Shown(L"В&ихід")) << "back on the welcome page the footer hides again";
}

TEST_F(LicenceTest, UnreadableLicenceIsReported) {
    OpenWithLicence("{\\rtf1 x}");
    // Opening with share mode 0 keeps every other open of the file from succeeding, so the
    // wizard's read fails while the handle is held. It is closed only after the message box is
    // answered.
    HANDLE locked = CreateFileW(FLicence.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    const auto [caption, text] = Answer([&] { FollowLargeLink(); }, L"О&К");
    CloseHandle(locked);
    EXPECT_EQ(caption, L"Увага");
    EXPECT_EQ(text, L"Не вдалося прочитати файл ліцензійної угоди \"" + FLicence + L"\".");
    // Even though reading failed, the licence page is still shown.
    EXPECT_EQ(Current(), wpLicense);
}

TEST_F(LicenceTest, MissingLicencePassesThePageOver) {
    // The file is created and deleted again before the link is followed, so the licence page finds
    // no file and the wizard goes on to the last page.
    OpenWithLicence("");
    DeleteFileW(FLicence.c_str());
    FollowLargeLink();
    EXPECT_EQ(Current(), wpResult);
}

TEST_F(LicenceTest, AcceptedLicenceLeadsOnAndTheLastPageClosesWithoutAsking) {
    OpenWithLicence("Plain licence text");
    FollowLargeLink();
    ASSERT_EQ(Current(), wpLicense);
    // Text that is not RTF is shown as it is.
    EXPECT_EQ(LicenceText(), L"Plain licence text");
    Press(L"Я ознайомився та згоден з умовами лiцензiйної угоди");
    Press(L"&Далі");
    ASSERT_EQ(Current(), wpResult);
    // The last page has no further step, so Next is disabled there.
    EXPECT_FALSE(IsWindowEnabled(Control(L"&Далі")));
    SendMessageW(Wizard().Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Wizard().Handle(), nullptr);
}

TEST_F(WizardWindowTest, ClosingAsksAndNoKeepsTheWizard) {
    Open();
    // "No" keeps the window and its handle. "Yes" on the second close destroys the handle.
    auto [caption, text] = Answer([&] { SendMessageW(Wizard().Handle(), WM_CLOSE, 0, 0); }, L"Н&і");
    EXPECT_EQ(caption, L"Підтвердження");
    EXPECT_EQ(text, L"Ви певні, що хочете припинити встановлення?");
    EXPECT_TRUE(IsWindow(Wizard().Handle()));

    Answer([&] { SendMessageW(Wizard().Handle(), WM_CLOSE, 0, 0); }, L"Т&ак");
    EXPECT_EQ(Wizard().Handle(), nullptr) << "the window is gone";
}

TEST_F(WizardWindowTest, HelpKeys) {
    Open();
    FollowLargeLink();
    Application().SetHelpFile(L"no-such-help.chm");
    // A help file that does not exist is reported with the setup directory as the path searched.
    auto [caption, text] = Answer([&] { Wizard().KeyDown(VK_F1, 0); }, L"О&К");
    EXPECT_EQ(caption, L"Помилка");
    EXPECT_EQ(text, L"Файл довідки \"no-such-help.chm\" за шляхом \"" + GetSetupDir() + L"\" не знайдено.");

    // With Ctrl, Alt and Shift held, F1 shows the page's help id instead, computed as 100 plus the
    // id of the current page.
    std::tie(caption, text) = Answer([&] { Wizard().KeyDown(VK_F1, ssCtrl | ssAlt | ssShift); }, L"О&К");
    EXPECT_EQ(caption, L"Інформація");
    EXPECT_EQ(text, L"Идентификатор страницы помощи: " + std::to_wstring(100 + wpResult) + L".");
}

TEST_F(WizardWindowTest, WaitPanelCoversThePageAndBlocksNavigation) {
    Install(L"Arm1");
    Open();
    FollowLargeLink();
    ASSERT_EQ(Current(), wpActionSelect);
    IUI& ui = GetInstallerCore().GetInstallManager().GetUI();
    // Wait mode disables Back and Next but keeps Exit, so the user can still leave. The panel's
    // progress bar shows position 2 of a total of 4.
    ui.SetWaitMode(true);
    ui.SetWaitText(L"Перевірка компонентів");
    ui.SetWaitTotal(4);
    ui.SetWaitPosition(2);
    ProcessMessages();
    EXPECT_FALSE(IsWindowEnabled(Control(L"&Назад")));
    EXPECT_FALSE(IsWindowEnabled(Control(L"&Далі")));
    EXPECT_TRUE(IsWindowEnabled(Control(L"В&ихід")));
    bool panelShown = false;
    // Passes if any visible progress bar stands at 2. Bars on hidden pages do not count.
    for (const TWindowInfo& control : ChildControls(Wizard().Handle(), L"msctls_progress32"))
        panelShown = panelShown || (control.Visible && SendMessageW(control.Handle, PBM_GETPOS, 0, 0) == 2);
    EXPECT_TRUE(panelShown);
    ui.SetWaitMode(false);
    EXPECT_TRUE(IsWindowEnabled(Control(L"&Назад")));
}

// ---- Keyboard

class KeyboardTest : public LicenceTest {
protected:
    // Opens the wizard with a licence and one application installed, so that every page of
    // the first steps is shown, and brings it to the front for the keyboard.
    void OpenForKeyboard() {
        // With one application installed the action page appears, and the licence adds its own
        // page. The window is brought to the front so the keys sent reach it.
        Install(L"Arm1");
        OpenWithLicence("Plain licence text");
        SetForegroundWindow(Wizard().Handle());
        ProcessMessagesAsTheProgram();
    }
    void Key(WORD key) {
        SendKey(key);
        ProcessMessagesAsTheProgram();
    }
    void ShiftTab() {
        // Shift is held while `shift` lives, which covers the Tab alone.
        const THeldKeys shift(Wizard().Handle(), {VK_SHIFT});
        Key(VK_TAB);
    }
    // Alt with the key that gives `character` in the Ukrainian layout, which the user has active.
    void HotKey(wchar_t character) {
        // Maps the Cyrillic letter to the virtual key that types it. at() throws std::out_of_range
        // for any other letter, so a new accelerator must be added here first.
        static const std::map<wchar_t, WORD> keys{{L'н', 'Y'}, {L'д', 'L'}, {L'и', 'B'}};
        // The key is posted to the focused control, as a real Alt press would be.
        PostAltCharacter(Focused(), keys.at(character), character);
        ProcessMessagesAsTheProgram();
    }
    HWND Focused() const { return FocusedWindow(Wizard().Handle()); }
    HWND Item(const std::wstring& text) const { return Control(text); }
};

// Walks every page of the first steps by keys alone: Enter on the link, Tab and Shift+Tab between
// the action buttons, Space to choose one, arrows on the radio buttons, Alt accelerators for the
// footer, and Escape or the accelerator to answer the confirmation.
TEST_F(KeyboardTest, TheWizardIsDrivenByTheKeyboardAlone) {
    OpenForKeyboard();
    ASSERT_EQ(Current(), wpWelcome);
    EXPECT_EQ(Focused(), Item(L"Продукти НОРВІК")) << "the large link is the first control";

    Key(VK_RETURN);
    ASSERT_EQ(Current(), wpActionSelect);
    EXPECT_TRUE(Shown(L"В&ихід")) << "the link shows the footer again";
    EXPECT_EQ(Focused(), Page<TfrmActionSelect>().ActionButton(iatInstall).Handle());
    Key(VK_TAB);
    EXPECT_EQ(Focused(), Page<TfrmActionSelect>().ActionButton(iatRepair).Handle());
    ShiftTab();
    EXPECT_EQ(Focused(), Page<TfrmActionSelect>().ActionButton(iatInstall).Handle());
    // Space presses Install. The second application is missing, so the wizard goes on to the
    // licence page.
    Key(VK_SPACE);
    ASSERT_EQ(Current(), wpLicense);
    EXPECT_EQ(GetInstallerCore().GetActionType(), iatInstall);

    EXPECT_EQ(WindowClassName(Focused()), L"RichEdit20W");
    Key(VK_RETURN);
    EXPECT_EQ(Current(), wpLicense) << "Next is disabled until the licence is accepted";
    Key(VK_TAB);
    EXPECT_EQ(Focused(), Item(L"Я не згоден з умовами лiцензiйної угоди")) << "Tab goes to the chosen item";
    Key(VK_UP);
    EXPECT_EQ(Focused(), Item(L"Я ознайомився та згоден з умовами лiцензiйної угоди"));
    EXPECT_TRUE(IsWindowEnabled(Item(L"&Далі"))) << "the arrow chooses the accepting item";
    Key(VK_RETURN);
    ASSERT_EQ(Current(), wpResult) << "Enter presses the default button, Next";

    // Back three times walks from the last page through the licence and action pages to the
    // welcome page.
    for (const TWizardPages expected : {wpLicense, wpActionSelect, wpWelcome}) {
        HotKey(L'н');  // "&Назад"
        EXPECT_EQ(Current(), expected);
    }
    EXPECT_FALSE(Shown(L"В&ихід"));
    HotKey(L'д');  // "&Далі", hidden on the welcome page
    EXPECT_EQ(Current(), wpWelcome);
    Key(VK_RETURN);
    ASSERT_EQ(Current(), wpActionSelect);
    HotKey(L'д');
    EXPECT_EQ(Current(), wpActionSelect) << "Next is disabled until an action is chosen";

    std::wstring question;
    RunWithDriver([&] { HotKey(L'и'); },  // "В&ихід"
                  [&](HWND dialog) {
                      question = WindowText(dialog);
                      SendKey(VK_ESCAPE);
                  });
    EXPECT_EQ(question, L"Підтвердження");
    ASSERT_TRUE(IsWindow(Wizard().Handle())) << "Escape answers no";
    EXPECT_EQ(Current(), wpActionSelect);

    // 'F' is the key that types the accelerator letter of "Yes" in the active layout.
    RunWithDriver([&] { HotKey(L'и'); }, [&](HWND) { SendKey('F'); });  // "Т&ак"
    EXPECT_EQ(Wizard().Handle(), nullptr);
}

TEST_F(KeyboardTest, EnterPressesOnlyAButtonTheUserCanReach) {
    OpenForKeyboard();
    // The welcome page's footer is hidden, its Next with it: Enter on a control that is no
    // button must not walk on behind the user's back.
    SetFocus(Wizard().Handle());
    Key(VK_RETURN);
    EXPECT_EQ(Current(), wpWelcome);

    // Tab brings the focus to the large link, where Enter does lead on.
    Key(VK_TAB);
    Key(VK_RETURN);
    ASSERT_EQ(Current(), wpActionSelect);
    // Next waits for the choice: Enter away from the action buttons chooses nothing.
    SetFocus(Item(L"Встановлення програм, що не були встановлені раніше. Дозволить вибрати компонети, вказати "
                  L"директорії та додаткові необхідні параметри для подальшого встановлення."));
    Key(VK_RETURN);
    EXPECT_EQ(Current(), wpActionSelect);
    // No action is chosen, so Next stays disabled and the action is still unknown.
    EXPECT_EQ(GetInstallerCore().GetActionType(), iatUnknown);

    // While the wait panel is up, Back and Next do nothing; the focus they lose goes to the page.
    IUI& ui = GetInstallerCore().GetInstallManager().GetUI();
    // Back has the focus when wait mode starts, so both the accelerator and Enter are tried on a
    // disabled button.
    SetFocus(Item(L"&Назад"));
    ui.SetWaitMode(true);
    HotKey(L'н');
    Key(VK_RETURN);
    EXPECT_EQ(Current(), wpActionSelect);
    ui.SetWaitMode(false);
    // After wait mode ends, the focus that Back lost is on the page's first action button.
    EXPECT_EQ(Focused(), Page<TfrmActionSelect>().ActionButton(iatInstall).Handle());
}

// ---- Errors in handlers

TEST_F(WizardWindowTest, AnErrorInAClickHandlerIsShownAndTheWizardGoesOn) {
    // The directory page is replaced by one whose first check throws. The Application's title is
    // set so the error box's caption can be checked.
    Open({}, wpDirectorySelect);
    Application().SetTitle(L"НОРВІК");
    FollowLargeLink();
    ASSERT_EQ(Current(), wpDirectorySelect);

    std::wstring caption, text;
    RunWithDriver([&] { Click(Control(L"&Далі")); },
                  [&](HWND box) {
                      caption = WindowText(box);
                      for (const TWindowInfo& control : ChildControls(box, L"Static")) text += control.Text;
                      // The box has a single button, so pressing the first one closes it.
                      ClickButton(ChildControls(box, L"Button").front().Handle);
                  });
    EXPECT_EQ(caption, L"НОРВІК");
    // The text gives the exception's class name, a colon and its message.
    EXPECT_EQ(text, L"EAssertionFailed: Шлях не перевірено");
    ASSERT_TRUE(IsWindow(Wizard().Handle()));
    EXPECT_EQ(Current(), wpDirectorySelect);

    // The page's counter is now 1, so the check passes and the wizard moves to the last page.
    Click(Control(L"&Далі"));
    EXPECT_EQ(Current(), wpResult) << "the next click works";
}

// ---- The unattended script

void CALLBACK CloseMainWindowOnce(HWND, UINT, UINT_PTR timer, DWORD) {
    // With no window, the timer id is the one SetTimer returned. Killing it first makes the
    // callback run once.
    KillTimer(nullptr, timer);
    // Posted, not sent, so the close request is handled by whichever message loop the script is
    // running, and its confirmation appears there.
    PostMessageW(Application().MainForm()->Handle(), WM_CLOSE, 0, 0);
}

// Builds the InstallScriptProps element from its three attributes and adds it to the licence
// configuration.
class InstallScriptTest : public LicenceTest {
protected:
    // The wizard with a licence, two applications and the script; the page of `refusing` cannot
    // be left.
    void OpenWithScript(const std::wstring& action, const std::wstring& lastPage, const std::wstring& operations,
                        TWizardPages refusing = wpNone) {
        OpenWithLicence("Licence", L"<InstallScriptProps Action=\"" + action + L"\" LastPage=\"" + lastPage +
                                       L"\" Operations=\"" + operations + L"\"/>",
                        refusing);
    }
    TInstallScript Script(TOperationsTypeSet installed) {
        // The script reads the props from the core's parameters, decides with the given installed
        // set, and drives the wizard's controller.
        return TInstallScript(GetInstallerCore().GetParams().GetInstallScriptProps(), installed, Wizard().Controler());
    }
    // Uses the set of programs the core found installed, so Install calls made before opening
    // count.
    TInstallScript Script() { return Script(GetInstallerCore().GetInstalledPrograms()->InstalledTypes()); }
};

// Install applies when a listed operation is missing. Uninstall applies only when every listed one
// is installed, so [otFirstARM, otSecondARM] with only the first installed does not apply. Repair
// of an installed application does not apply in this configuration.
TEST_F(InstallScriptTest, AppliesToInstallingWhatIsMissingAndUninstallingWhatIsThere) {
    const struct {
        const wchar_t* Action;
        const wchar_t* Operations;
        TOperationsTypeSet Installed;
        bool Applicable;
    } cases[] = {
        {L"iatInstall", L"[otFirstARM]", {}, true},
        {L"iatInstall", L"[otFirstARM]", {otFirstARM}, false},
        {L"iatInstall", L"[otSecondARM]", {otFirstARM}, true},
        {L"iatUninstall", L"[otFirstARM]", {otFirstARM}, true},
        {L"iatUninstall", L"[otFirstARM, otSecondARM]", {otFirstARM}, false},
        {L"iatRepair", L"[otFirstARM]", {otFirstARM}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.Action) << " " << testing::PrintToString(c.Operations)
                                        << " installed " << c.Installed.Bits());
        // Each case opens a new wizard on the same script props.
        OpenWithScript(c.Action, L"wpResult", c.Operations);
        EXPECT_EQ(Script(c.Installed).IsApplicable(), c.Applicable);
    }
}

TEST_F(InstallScriptTest, AnInstallRunsThroughTheLicenceToTheResultPage) {
    // LastPage wpNone does not stop the script before the end, so it passes the licence page and
    // reaches the last page.
    OpenWithScript(L"iatInstall", L"wpNone", L"[otFirstARM]");
    Script().Run();
    EXPECT_EQ(Current(), wpResult);
    EXPECT_EQ(GetInstallerCore().GetActionType(), iatInstall);
}

TEST_F(InstallScriptTest, TheLastPageLeavesTheRestToTheUser) {
    // The script stops on the licence page without accepting it.
    OpenWithScript(L"iatInstall", L"wpLicense", L"[otFirstARM]");
    Script().Run();
    EXPECT_EQ(Current(), wpLicense);
    EXPECT_FALSE(IsWindowEnabled(Control(L"&Далі"))) << "the licence is the user's to accept";
}

TEST_F(InstallScriptTest, AnUninstallPressesItsActionAndAnInapplicableScriptDoesNothing) {
    Install(L"Arm1");
    OpenWithScript(L"iatUninstall", L"wpResult", L"[otFirstARM]");
    Script().Run();
    EXPECT_EQ(Current(), wpResult);
    EXPECT_EQ(GetInstallerCore().GetActionType(), iatUninstall);

    // The first application is installed, so an install script for it does not apply. Run leaves
    // the newly opened wizard on the welcome page.
    OpenWithScript(L"iatInstall", L"wpResult", L"[otFirstARM]");
    Script().Run();
    EXPECT_EQ(Current(), wpWelcome);
}

TEST_F(InstallScriptTest, ItWaitsResponsivelyOnAPageThatCannotBeLeftAndEndsWithTheProgram) {
    // The directory page cannot be left, so the script waits there. About 300 ms later the timer
    // posts WM_CLOSE, the test answers yes, and the Application ends.
    OpenWithScript(L"iatInstall", L"wpResult", L"[otFirstARM]", wpDirectorySelect);
    // Once the script waits on the page, a message asks the window to close.
    ASSERT_NE(SetTimer(nullptr, 0, 300, CloseMainWindowOnce), 0u);
    const auto [caption, text] = Answer([&] { Script().Run(); }, L"Т&ак");
    EXPECT_EQ(caption, L"Підтвердження");
    EXPECT_TRUE(Application().Terminated());
}

TEST_F(InstallScriptTest, TheCoreArmsTheScriptToRunInTheMessageLoop) {
    // The core is set up by hand here, with the script's last page set to the licence, and
    // Initialize builds the window.
    FLicence = FTemp / L"licence.rtf";
    WriteBytes(FLicence, "Licence");
    TConfigText config;
    config.Tree = L"<Node Components=\"TArm1Props\"/>";
    config.Components = ArmElement(L"Arm1Props", L"Перший", L"Arm1");
    config.InterfaceAttributes = L" LicenceFileName=\"" + FLicence + L"\"";
    config.InstallScript = L"<InstallScriptProps Action=\"iatInstall\" LastPage=\"wpLicense\" Operations=\"[otFirstARM]\"/>";
    UseConfig(config.Text());
    GetInstallerCore().SetWindows(&FWindows);
    GetInstallerCore().SetInstallList(std::make_unique<TInstallList>());
    GetInstallerCore().Initialize();
    // Initialize only arms the script. It runs once the queued messages are handled.
    EXPECT_EQ(Current(), wpWelcome) << "not before the message loop";
    ProcessMessages();
    EXPECT_EQ(Current(), wpLicense);
    // On the way, the script ticked the first application's operation in the install list.
    ASSERT_NE(GetInstallerCore().GetInstallList().FindOperation(otFirstARM), nullptr)
        << "the application was ticked on the way";
}

}  // namespace
