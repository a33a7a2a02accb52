// The wizard controller's state machine, driven through its page, button and view interfaces.
#include <gtest/gtest.h>

#include <map>

#include "ConfigFixture.h"
#include "WindowInspector.h"
#include "core/InstallerCore.h"
#include "util/Exceptions.h"
#include "wizard/WizardController.h"

namespace {

struct TFakeButton : IWizardButton {
    bool Visible = false, Enabled = false;
    std::wstring Caption;
    std::function<void()> Handler;
    void SetVisible(bool visible) override { Visible = visible; }
    void SetEnabled(bool enabled) override { Enabled = enabled; }
    void SetCaption(const std::wstring& caption) override { Caption = caption; }
    void SetOnClick(std::function<void()> handler) override { Handler = std::move(handler); }
    void Click() override { Handler(); }
};

struct TFakeView : IWizardView {
    TWizardStep* Shown = nullptr;
    std::wstring Title;
    int HelpContext = -1, WaitTotal = 0, WaitPosition = 0, Closes = 0;
    bool WaitMode = false;
    std::wstring WaitText;
    void ShowStep(TWizardStep& step) override { Shown = &step; }
    void SetTitle(const std::wstring& title) override { Title = title; }
    void SetHelpContext(int context) override { HelpContext = context; }
    void Close() override { ++Closes; }
    void SetWaitMode(bool show) override { WaitMode = show; }
    void SetWaitText(const std::wstring& text) override { WaitText = text; }
    void SetWaitPosition(int value) override { WaitPosition = value; }
    void SetWaitTotal(int value) override { WaitTotal = value; }
};

// A page whose answers the test sets; it records what the controller asked of it.
struct TFakeStep : TWizardStep {
    explicit TFakeStep(INavigationControler& navigation) : TWizardStep(navigation) {}
    bool Needed = true, MayGoNext = true, MayClose = true;
    int Entered = 0, Initialized = 0, LeftForward = 0, LeftBackward = 0;
    std::wstring HeaderBold, Header;
    bool (*NeededWhen)() = nullptr;

    void InitializePage() override { ++Initialized; }
    void EnterPage() override {
        TWizardStep::EnterPage();
        ++Entered;
    }
    bool CanClosePage() override { return MayClose; }
    bool CanGoNext() override { return MayGoNext; }
    void LeaveForward() override { ++LeftForward; }
    void LeaveBackward() override { ++LeftBackward; }
    bool IsPageNeeded() override { return Needed; }
    void SetHeader(const std::wstring& bold, const std::wstring& caption) override {
        HeaderBold = bold;
        Header = caption;
    }
};

struct TFakeProgressStep : TFakeStep, IProgressStep {
    using TFakeStep::TFakeStep;
    int Percent = 0;
    std::wstring Text;
    int GetPercent() override { return Percent; }
    void SetProgress(int percent, const std::wstring& text) override {
        if (percent != -1) Percent = percent;
        if (!text.empty()) Text = text;
    }
};

class ControllerTest : public TConfigFixture {
protected:
    ControllerTest() {
        TConfigText config;
        config.Tree = L"<Node Components=\"TArm1Props\"/>";
        config.Components = ArmElement(L"Arm1Props", L"Програма", L"App", L" DefaultInstallPath=\"C:\\Prog\"");
        Initialize(config.Text());
    }

    // A controller over fake pages for the given identifiers (all of them when none are given).
    void Create(std::vector<TWizardPages> registered = {WizardRegistrationOrder.begin(), WizardRegistrationOrder.end()}) {
        FController = std::make_unique<TWizardControler>(
            FView, std::array<IWizardButton*, 3>{&FButtons[0], &FButtons[1], &FButtons[2]},
            [&](TWizardPages id, INavigationControler& navigation) -> std::unique_ptr<TWizardStep> {
                if (std::find(registered.begin(), registered.end(), id) == registered.end()) return nullptr;
                std::unique_ptr<TFakeStep> step = id == wpProgressInstall
                                                      ? std::make_unique<TFakeProgressStep>(navigation)
                                                      : std::make_unique<TFakeStep>(navigation);
                FSteps[id] = step.get();
                return step;
            });
    }

    TFakeStep& Step(TWizardPages id) { return *FSteps.at(id); }
    TWizardPages Current() const { return FController->CurrentPageId(); }
    TFakeButton& Prev() { return FButtons[wbPrev]; }
    TFakeButton& Next() { return FButtons[wbNext]; }

    TFakeView FView;
    std::array<TFakeButton, 3> FButtons;
    std::map<TWizardPages, TFakeStep*> FSteps;
    std::unique_ptr<TWizardControler> FController;
};

TEST_F(ControllerTest, SearchPassesOverPagesNotNeededInTheDirectionOfTravel) {
    Create();
    for (TWizardPages id : {wpActionSelect, wpComponentsRepair, wpComponentsUninstall, wpComponentsInUse})
        Step(id).Needed = false;
    FController->Start();
    EXPECT_EQ(Current(), wpWelcome);
    EXPECT_EQ(FView.Shown, &Step(wpWelcome));

    Next().Click();
    EXPECT_EQ(Current(), wpComponents) << "action selection is passed over";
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

TEST_F(ControllerTest, NextRunsLeaveForwardEvenWhenThePageRefuses) {
    Create();
    FController->Start();
    Step(wpWelcome).MayGoNext = false;
    Next().Click();
    EXPECT_EQ(Step(wpWelcome).LeftForward, 1);
    EXPECT_EQ(Current(), wpWelcome);
    EXPECT_EQ(Step(wpActionSelect).Entered, 0);
}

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

TEST_F(ControllerTest, EnteringShowsButtonsAndInitialisesOnce) {
    Create();
    FController->Start();
    FController->SetButtonVisible(wbExit, false);
    Next().Click();
    Prev().Click();
    EXPECT_EQ(Step(wpWelcome).Entered, 2);
    EXPECT_EQ(Step(wpWelcome).Initialized, 1);
    EXPECT_TRUE(FButtons[wbExit].Visible);
}

TEST_F(ControllerTest, PagePropertiesSetHeaderTitleAndHelp) {
    Create();
    FController->Start();
    EXPECT_EQ(FView.Title, L"Тест") << "an empty CaptionBold leaves the installer title alone";
    EXPECT_EQ(FView.HelpContext, 100 + wpWelcome);
    Next().Click();
    EXPECT_EQ(FView.Title, L"Тест: Заголовок 3");
    EXPECT_EQ(Step(wpActionSelect).HeaderBold, L"Заголовок 3");
    EXPECT_EQ(Step(wpActionSelect).Header, L"Опис 3");
    EXPECT_EQ(FView.HelpContext, 103);
}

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

TEST_F(ControllerTest, ClosingAsksExceptOnTheLastPage) {
    Create({wpWelcome, wpResult});
    FController->Start();

    Step(wpWelcome).MayClose = false;
    EXPECT_FALSE(FController->CloseQuery()) << "a page that refuses is not asked about";
    Step(wpWelcome).MayClose = true;

    for (const auto& [button, expected] : {std::pair{L"Н&і", false}, std::pair{L"Т&ак", true}}) {
        bool allowed = !expected;
        std::wstring question;
        RunWithDriver([&] { allowed = FController->CloseQuery(); },
                      [&](HWND dialog) {
                          EXPECT_EQ(WindowText(dialog), L"Підтвердження");
                          for (const TWindowInfo& control : ChildControls(dialog))
                              if (control.Text.find(L"припинити") != std::wstring::npos) question = control.Text;
                          for (const TWindowInfo& control : ChildControls(dialog, L"Button"))
                              if (control.Text == button) ClickButton(control.Handle);
                      });
        EXPECT_EQ(allowed, expected);
        EXPECT_EQ(question, L"Ви певні, що хочете припинити встановлення?");
    }

    Next().Click();
    ASSERT_EQ(Current(), wpResult);
    EXPECT_TRUE(FController->CloseQuery());
    FButtons[wbExit].Click();
    EXPECT_EQ(FView.Closes, 1);
}

TEST_F(ControllerTest, WaitModeDisablesBackAndNext) {
    Create();
    FController->Start();
    Next().Click();
    FController->SetWaitMode(true);
    FController->SetWaitText(L"Перевірка");
    FController->SetWaitTotal(7);
    FController->SetWaitPosition(3);
    EXPECT_TRUE(FView.WaitMode);
    EXPECT_FALSE(Prev().Enabled);
    EXPECT_FALSE(Next().Enabled);
    EXPECT_EQ(FView.WaitText, L"Перевірка");
    EXPECT_EQ(FView.WaitTotal, 7);
    EXPECT_EQ(FView.WaitPosition, 3);
    FController->SetWaitMode(false);
    EXPECT_TRUE(Prev().Enabled);
    EXPECT_TRUE(Next().Enabled);
}

TEST_F(ControllerTest, ProgressCallsNeedAProgressPage) {
    Create({wpWelcome, wpProgressInstall, wpResult});
    FController->Start();
    EXPECT_THROW(FController->SetProgressText(L"x"), EInvalidCast);
    EXPECT_THROW(FController->GetDBPort(), EInvalidCast) << "no options page";

    GetInstallerCore().ActionType(iatInstall);
    Next().Click();
    ASSERT_EQ(Current(), wpProgressInstall);
    FController->SetProgress(40, L"Копіювання");
    FController->SetProgressText(L"Реєстрація");
    EXPECT_EQ(FController->GetPercent(), 40);
    EXPECT_EQ(static_cast<TFakeProgressStep&>(Step(wpProgressInstall)).Text, L"Реєстрація");
    EXPECT_EQ(FController->GetDefaultInstallPath(otFirstARM), L"C:\\Prog");
}

}  // namespace
