// The wizard controller's state machine, driven through its page, button and view interfaces,
// with settings of its own: no window and no configuration.
#include <gtest/gtest.h>

#include <map>

#include "util/Exceptions.h"
#include "wizard/WizardController.h"

namespace {

// Stores whatever the controller last set, so tests can read a button's state directly. Click
// calls the stored handler, and calling an empty std::function throws std::bad_function_call, so a
// button must be given a handler before it is clicked.
struct TFakeButton : IWizardButton {
    bool Visible = false, Enabled = false, Default = false;
    std::wstring Caption;
    std::function<void()> Handler;
    void SetVisible(bool visible) override { Visible = visible; }
    void SetEnabled(bool enabled) override { Enabled = enabled; }
    void SetCaption(const std::wstring& caption) override { Caption = caption; }
    void SetDefault(bool isDefault) override { Default = isDefault; }
    void SetOnClick(std::function<void()> handler) override { Handler = std::move(handler); }
    void Click() override { Handler(); }
};

// Records every call the controller makes on the window. Shown points at the last step view handed
// to ShowStep. Focusings, Confirmations and Closes count the calls to FocusPage, ConfirmClose and
// Close. ConfirmClose answers with whatever the test put in ConfirmAnswer.
struct TFakeView : IWizardView {
    IWizardStepView* Shown = nullptr;
    std::wstring Title;
    // HelpContext stays -1 until SetHelpContext is first called.
    int HelpContext = -1, WaitTotal = 0, WaitPosition = 0, Closes = 0, Confirmations = 0, Focusings = 0;
    bool WaitMode = false, ConfirmAnswer = false;
    std::wstring WaitText;
    void ShowStep(IWizardStepView& step) override { Shown = &step; }
    void FocusPage() override { ++Focusings; }
    void SetTitle(const std::wstring& title) override { Title = title; }
    void SetHelpContext(int context) override { HelpContext = context; }
    bool ConfirmClose() override {
        ++Confirmations;
        return ConfirmAnswer;
    }
    void Close() override { ++Closes; }
    void SetWaitMode(bool show) override { WaitMode = show; }
    void SetWaitText(const std::wstring& text) override { WaitText = text; }
    void SetWaitPosition(int value) override { WaitPosition = value; }
    void SetWaitTotal(int value) override { WaitTotal = value; }
};

// Keeps the bold and plain header text separately, so a test can check which setting went to which
// part.
struct TFakeStepView : IWizardStepView {
    bool Visible = false;
    std::wstring HeaderBold, Header;
    void SetVisible(bool visible) override { Visible = visible; }
    void SetHeader(const std::wstring& bold, const std::wstring& caption) override {
        HeaderBold = bold;
        Header = caption;
    }
};

// A page whose answers the test sets; it records what the controller asked of it.
struct TFakeStep : TWizardStep {
    explicit TFakeStep(INavigationControler& navigation) : TWizardStep(navigation) {}
    // These answer IsPageNeeded, CanGoNext and CanClosePage. All start true, so a page the test
    // leaves untouched never blocks travel or closing.
    bool Needed = true, MayGoNext = true, MayClose = true;
    // Counters for each hook the controller calls. Tests compare Entered with Initialized to show
    // that initialisation happens only on the first entry.
    int Entered = 0, Initialized = 0, LeftForward = 0, LeftBackward = 0;
    TFakeStepView FakeView;

    IWizardStepView& View() override { return FakeView; }
    void InitializePage() override { ++Initialized; }
    // The base EnterPage runs first so its own work on entry still happens before the count goes
    // up.
    void EnterPage() override {
        TWizardStep::EnterPage();
        ++Entered;
    }
    bool CanClosePage() override { return MayClose; }
    bool CanGoNext() override { return MayGoNext; }
    void LeaveForward() override { ++LeftForward; }
    void LeaveBackward() override { ++LeftBackward; }
    bool IsPageNeeded() override { return Needed; }
};

// One object is both a page and an IProgressStep, so the factory can register the same instance
// for both roles.
struct TFakeProgressStep : TFakeStep, IProgressStep {
    using TFakeStep::TFakeStep;
    int Percent = 0;
    std::wstring Text;
    int GetPercent() override { return Percent; }
    // A percent of -1 or an empty text leaves that part unchanged. SetProgress(40, L"") changes
    // only Percent, and SetProgress(-1, L"x") changes only Text.
    void SetProgress(int percent, const std::wstring& text) override {
        if (percent != -1) Percent = percent;
        if (!text.empty()) Text = text;
    }
};

// A single object serves as both the options page and the options it returns. GetOptions hands
// back itself, so a test can compare addresses.
struct TFakeOptions : IOptionsStep, IWizardOptions {
    std::wstring GetDBTemplateFileName() override { return L"General.dbt"; }
    int GetDBPort() override { return 1522; }
    std::wstring GetSysPassword() override { return L"секрет"; }
    IWizardOptions& GetOptions() override { return *this; }
    int GetShortcutsForAllUsers() override { return 1; }
    bool GetDesktopShortcut() override { return true; }
    bool GetStartMenuShortcut() override { return false; }
    bool GetAddToFirewall() override { return true; }
};

// Only the welcome and action-selection pages are described, and every other page keeps default
// properties. DefaultInstallPath gives a path for otFirstARM and an empty string for every other
// operation type.
TWizardSettings Settings() {
    TWizardSettings settings{.InstallerTitle = L"Тест"};
    // CaptionBold is left empty here but set for the action page, so
    // PagePropertiesSetHeaderTitleAndHelp can check both title forms.
    settings.Pages[wpWelcome] = {.Caption = L"Опис 1", .HelpContext = 101};
    settings.Pages[wpActionSelect] = {.CaptionBold = L"Заголовок 3", .Caption = L"Опис 3", .HelpContext = 103};
    settings.DefaultInstallPath = [](TOperationType type) {
        return type == otFirstARM ? L"C:\\Prog" : L"";
    };
    return settings;
}

// FView and FButtons are declared before FController, so members are destroyed in reverse order
// and the controller goes first, while the view and buttons it was given still exist.
class ControllerTest : public testing::Test {
protected:
    // A controller over fake pages for the given identifiers (all of them when none are given).
    void Create(std::vector<TWizardPages> registered = {WizardRegistrationOrder.begin(), WizardRegistrationOrder.end()}) {
        // The factory returns nullptr for identifiers not in the registered list. It builds a fake
        // for the others and records a non-owning pointer to it, while the controller takes
        // ownership.
        FController = std::make_unique<TWizardControler>(
            FView, std::array<IWizardButton*, 3>{&FButtons[0], &FButtons[1], &FButtons[2]}, Settings(),
            [&](TWizardPages id, TWizardControler& controler) -> std::unique_ptr<TWizardStep> {
                if (std::find(registered.begin(), registered.end(), id) == registered.end()) return nullptr;
                std::unique_ptr<TFakeStep> step;
                // Only the install-progress page gets the progress fake, and it is registered with
                // the controller before being returned.
                if (id == wpProgressInstall) {
                    auto progress = std::make_unique<TFakeProgressStep>(controler);
                    controler.RegisterProgressStep(*progress, *progress);
                    step = std::move(progress);
                } else {
                    step = std::make_unique<TFakeStep>(controler);
                }
                FSteps[id] = step.get();
                return step;
            });
    }

    // at throws std::out_of_range for a page the factory never built.
    TFakeStep& Step(TWizardPages id) { return *FSteps.at(id); }
    TWizardPages Current() const { return FController->CurrentPageId(); }
    // The fixed array is indexed by wbPrev, wbNext and wbExit, the same positions in which the
    // buttons are handed to the controller.
    TFakeButton& Prev() { return FButtons[wbPrev]; }
    TFakeButton& Next() { return FButtons[wbNext]; }
    TFakeButton& Exit() { return FButtons[wbExit]; }

    TFakeView FView;
    std::array<TFakeButton, 3> FButtons;
    std::map<TWizardPages, TFakeStep*> FSteps;
    std::unique_ptr<TWizardControler> FController;
};

// With four pages marked not needed, Next from the welcome page lands on the components page. Back
// from there skips the same pages and returns to the welcome page.
TEST_F(ControllerTest, SearchPassesOverPagesNotNeededInTheDirectionOfTravel) {
    Create();
    for (TWizardPages id : {wpActionSelect, wpComponentsRepair, wpComponentsUninstall, wpComponentsInUse})
        Step(id).Needed = false;
    FController->Start();
    EXPECT_EQ(Current(), wpWelcome);
    EXPECT_EQ(FView.Shown, &Step(wpWelcome).View());

    Next().Click();
    EXPECT_EQ(Current(), wpComponents) << "action selection is passed over";
    EXPECT_EQ(FView.Shown, &Step(wpComponents).View());
    EXPECT_TRUE(FController->IsMovingForward());
    Next().Click();
    EXPECT_EQ(Current(), wpLicense);

    Prev().Click();
    EXPECT_EQ(Current(), wpComponents);
    EXPECT_FALSE(FController->IsMovingForward());
    EXPECT_EQ(Step(wpLicense).LeftBackward, 1);
    Prev().Click();
    EXPECT_EQ(Current(), wpWelcome) << "Back from the components page returns to the welcome page";
}

// The test expects LeaveForward to run once even though CanGoNext refuses. The page stays current,
// and the next page is never entered.
TEST_F(ControllerTest, NextRunsLeaveForwardEvenWhenThePageRefuses) {
    Create();
    FController->Start();
    Step(wpWelcome).MayGoNext = false;
    Next().Click();
    EXPECT_EQ(Step(wpWelcome).LeftForward, 1);
    EXPECT_EQ(Current(), wpWelcome);
    EXPECT_EQ(Step(wpActionSelect).Entered, 0);
}

// The loop stops after 20 clicks, so a controller that never reaches the result page fails the
// ASSERT instead of looping forever. The welcome page overrides an explicit request to enable
// Back, and the result page overrides one to enable Next.
TEST_F(ControllerTest, FirstAndLastPageButtonRule) {
    Create();
    FController->Start();
    EXPECT_TRUE(Next().Enabled);
    EXPECT_FALSE(Prev().Enabled) << "Back is never enabled on the welcome page";
    FController->SetButtonEnabled(wbPrev, true);
    EXPECT_FALSE(Prev().Enabled);

    Next().Click();
    EXPECT_TRUE(Prev().Enabled);
    for (int i = 0; i < 20 && Current() != wpResult; ++i) Next().Click();
    ASSERT_EQ(Current(), wpResult);
    EXPECT_FALSE(Next().Enabled) << "Next is never enabled on the result page";
    FController->SetButtonEnabled(wbNext, true);
    EXPECT_FALSE(Next().Enabled);
    EXPECT_TRUE(Prev().Enabled);
}

// Start, Next and Prev make three page entries, so three focusings are expected. The welcome page
// is entered twice but initialised once, and re-entering it restores Exit's visibility and makes
// Next the default again.
TEST_F(ControllerTest, EnteringShowsButtonsMakesNextTheDefaultAndInitialisesOnce) {
    Create();
    FController->Start();
    FController->SetButtonVisible(wbExit, false);
    FController->SetDefaultButton(std::nullopt);
    EXPECT_FALSE(Next().Default);
    FController->SetDefaultButton(wbExit);
    EXPECT_TRUE(Exit().Default);
    EXPECT_FALSE(Next().Default);

    Next().Click();
    Prev().Click();
    EXPECT_EQ(Step(wpWelcome).Entered, 2);
    EXPECT_EQ(Step(wpWelcome).Initialized, 1);
    EXPECT_TRUE(Exit().Visible);
    EXPECT_TRUE(Next().Default);
    EXPECT_FALSE(Prev().Default);
    EXPECT_FALSE(Exit().Default);
    EXPECT_EQ(FView.Focusings, 3) << "the focus is settled after every page entry";
}

TEST_F(ControllerTest, PagePropertiesSetHeaderTitleAndHelp) {
    Create();
    FController->Start();
    EXPECT_EQ(FView.Title, L"Тест") << "an empty CaptionBold leaves the installer title alone";
    EXPECT_EQ(FView.HelpContext, 101);
    EXPECT_EQ(Step(wpWelcome).FakeView.Header, L"Опис 1");
    Next().Click();
    EXPECT_EQ(FView.Title, L"Тест: Заголовок 3");
    EXPECT_EQ(Step(wpActionSelect).FakeView.HeaderBold, L"Заголовок 3");
    EXPECT_EQ(Step(wpActionSelect).FakeView.Header, L"Опис 3");
    EXPECT_EQ(FView.HelpContext, 103);
}

// With only three pages, the license page is last, so Next is disabled. ClickButton bypasses the
// disabled state, yet the page neither changes nor is entered a second time.
TEST_F(ControllerTest, WizardWithFewerPagesStopsAtItsLastPage) {
    Create({wpWelcome, wpActionSelect, wpLicense});
    FController->Start();
    Next().Click();
    Next().Click();
    EXPECT_EQ(Current(), wpLicense);
    EXPECT_FALSE(Next().Enabled);
    FController->ClickButton(wbNext);  // a page may still click it
    EXPECT_EQ(Current(), wpLicense);
    EXPECT_EQ(Step(wpLicense).Entered, 1);
}

// CanClosePage is consulted first, and a refusal means the view is never asked to confirm. The
// loop gives the answers false and then true, which makes two confirmations. On the result page,
// closing needs no confirmation, and Exit closes the view.
TEST_F(ControllerTest, ClosingAsksTheViewExceptOnTheLastPage) {
    Create({wpWelcome, wpResult});
    FController->Start();

    Step(wpWelcome).MayClose = false;
    EXPECT_FALSE(FController->CloseQuery());
    EXPECT_EQ(FView.Confirmations, 0) << "a page that refuses is not asked about";
    Step(wpWelcome).MayClose = true;

    for (const bool answer : {false, true}) {
        FView.ConfirmAnswer = answer;
        EXPECT_EQ(FController->CloseQuery(), answer);
    }
    EXPECT_EQ(FView.Confirmations, 2);

    Next().Click();
    ASSERT_EQ(Current(), wpResult);
    EXPECT_TRUE(FController->CloseQuery());
    EXPECT_EQ(FView.Confirmations, 2) << "the last page closes without asking";
    Exit().Click();
    EXPECT_EQ(FView.Closes, 1);
}

TEST_F(ControllerTest, WaitModeDisablesBackAndNext) {
    Create();
    FController->Start();
    Next().Click();
    // The count is taken after the page is entered, so only the focusing done when the wait ends
    // is measured.
    const int focusings = FView.Focusings;
    FController->SetWaitMode(true);
    FController->SetWaitText(L"Перевірка");
    FController->SetWaitTotal(7);
    FController->SetWaitPosition(3);
    EXPECT_TRUE(FView.WaitMode);
    EXPECT_FALSE(Prev().Enabled);
    EXPECT_FALSE(Next().Enabled);
    // Exit stays enabled during the wait, while Back and Next are disabled.
    EXPECT_TRUE(Exit().Enabled);
    EXPECT_EQ(FView.WaitText, L"Перевірка");
    EXPECT_EQ(FView.WaitTotal, 7);
    EXPECT_EQ(FView.WaitPosition, 3);
    FController->SetWaitMode(false);
    EXPECT_TRUE(Prev().Enabled);
    EXPECT_TRUE(Next().Enabled);
    EXPECT_EQ(FView.Focusings, focusings + 1) << "the focus is settled when the wait ends";
}

// Progress calls throw EInvalidCast while the progress page is not current, both before it is
// reached and after it is left.
TEST_F(ControllerTest, ProgressCallsGoToTheRegisteredProgressPageWhileItIsCurrent) {
    Create({wpWelcome, wpProgressInstall, wpResult});
    FController->Start();
    EXPECT_THROW(FController->SetProgressText(L"x"), EInvalidCast);
    EXPECT_THROW(FController->GetPercent(), EInvalidCast);

    Next().Click();
    ASSERT_EQ(Current(), wpProgressInstall);
    // The percent set here survives the later text-only call, while the text is replaced by the
    // second call.
    FController->SetProgress(40, L"Копіювання");
    FController->SetProgressText(L"Реєстрація");
    EXPECT_EQ(FController->GetPercent(), 40);
    EXPECT_EQ(static_cast<TFakeProgressStep&>(Step(wpProgressInstall)).Text, L"Реєстрація");

    Next().Click();
    ASSERT_EQ(Current(), wpResult);
    EXPECT_THROW(FController->SetProgress(50, L""), EInvalidCast);
}

// The options getters throw EInvalidCast until an options page is registered. After that, they
// forward to the registered object.
TEST_F(ControllerTest, OptionsAndDefaultPathsComeFromWhatTheControllerWasGiven) {
    Create();
    EXPECT_THROW(FController->GetDBPort(), EInvalidCast) << "no options page registered";
    TFakeOptions options;
    FController->RegisterOptionsStep(options);
    EXPECT_EQ(FController->GetDBTemplateFileName(), L"General.dbt");
    EXPECT_EQ(FController->GetDBPort(), 1522);
    EXPECT_EQ(FController->GetSysPassword(), L"секрет");
    // The address is compared after casting to IWizardOptions*, because TFakeOptions has two bases
    // and that subobject may sit at a different address from the object itself.
    EXPECT_EQ(&FController->GetOptions(), static_cast<IWizardOptions*>(&options));
    // The default path comes from the Settings lambda, not from the options page.
    EXPECT_EQ(FController->GetDefaultInstallPath(otFirstARM), L"C:\\Prog");
}

}  // namespace
