// F1 on the program's wizard: HTML Help is handed the help file beside the program and the help
// context of the page shown.
#include <gtest/gtest.h>

#include <windows.h>
#include <htmlhelp.h>

#include <vector>

#include "ConfigFixture.h"
#include "TempFolder.h"
#include "WindowInspector.h"
#include "core/InstallerCore.h"
#include "gui/Application.h"
#include "util/FileSystem.h"
#include "util/HtmlHelp.h"
#include "util/Processes.h"
#include "wizard/InstallerWindows.h"
#include "wizard/MainWindow.h"

namespace {

// One call that reached the HTML Help function. The defaulted == lets EXPECT_EQ compare whole
// lists of calls, and PrintTo makes gtest's failure messages readable.
struct THelpCall {
    std::wstring File;
    UINT Command;
    DWORD_PTR Data;
    bool operator==(const THelpCall&) const = default;
};
void PrintTo(const THelpCall& call, std::ostream* out) {
    *out << testing::PrintToString(call.File) << " command " << call.Command << " data " << call.Data;
}

class HelpKeyTest : public TConfigFixture {
protected:
    HelpKeyTest() {
        // Replaces HTML Help with a recorder that returns no window, so F1 opens nothing on
        // screen.
        SetHtmlHelpFunction([this](HWND, const std::wstring& file, UINT command, DWORD_PTR data) -> HWND {
            Calls.push_back({file, command, data});
            return nullptr;
        });
        // The help file that the build compiled, where the program looks for it.
        CopyFileW((TestBinDir() + L"\\help\\setup.chm").c_str(), HelpFile.c_str(), FALSE);
        // The name is relative, yet the calls expect the full path beside the program. The program
        // therefore resolves the name against the setup folder.
        Application().SetHelpFile(L"setup.chm");
    }
    ~HelpKeyTest() override {
        Application().DestroyMainForm();
        SetHtmlHelpFunction(nullptr);
        // Removes the copied help file, after the wizard is gone and the real HTML Help function
        // is restored.
        DeleteFileW(HelpFile.c_str());
    }

    // The program's own wizard on a configuration with an application recorded as installed, so
    // that the action page follows the welcome page.
    void Open(const std::wstring& pageParams = TConfigText::AllPageParams()) {
        const std::wstring record = L"Software\\Karvel\\InstalledComponents\\Arm1";
        RegWriteString(HKEY_LOCAL_MACHINE, record, L"PATH", L"C:\\Prog");
        RegWriteString(HKEY_LOCAL_MACHINE, record, L"CONFIGVERSION", L"1.0");
        TConfigText config;
        config.Tree = L"<Node Components=\"TArm1Props TArm2Props\"/>";
        config.Components = ArmElement(L"Arm1Props", L"Перший", L"Arm1") + ArmElement(L"Arm2Props", L"Другий", L"Arm2");
        config.PageParams = pageParams;
        Initialize(config.Text());
        GetInstallerCore().SetWindows(&FWindows);
        CreateWizardMainWindow();
        ProcessMessages();
    }
    TfrmMainSetupWizard& Wizard() const { return *dynamic_cast<TfrmMainSetupWizard*>(Application().MainForm()); }
    TWizardPages Current() const { return Wizard().Controler().CurrentPageId(); }

    void PressF1() {
        // F1 goes to the control that holds the focus, as a real key press would.
        PostKey(FocusedWindow(Wizard().Handle()), VK_F1);
        ProcessMessagesAsTheProgram();
    }
    // A mouse click on the welcome page's large link.
    void FollowLargeLink() {
        for (const TWindowInfo& control : ChildControls(Wizard().Handle()))
            if (control.Text == L"Продукти НОРВІК") {
                // A down and an up at (2,2) are posted to each control showing the link text, and
                // the queue is processed once after all of them.
                PostMessageW(control.Handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
                PostMessageW(control.Handle, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
            }
        ProcessMessagesAsTheProgram();
    }

    const std::wstring HelpFile = GetSetupDir() + L"setup.chm";
    std::vector<THelpCall> Calls;

private:
    TInstallerWindows FWindows;
};

TEST_F(HelpKeyTest, F1OpensTheTopicOfThePageShown) {
    Open();
    ASSERT_EQ(Current(), wpWelcome);
    PressF1();
    FollowLargeLink();
    ASSERT_EQ(Current(), wpActionSelect);
    PressF1();
    // Each page's help context here is 100 plus its page id, as set in the page parameters, and is
    // passed with HH_HELP_CONTEXT.
    EXPECT_EQ(Calls, (std::vector<THelpCall>{{HelpFile, HH_HELP_CONTEXT, 100 + wpWelcome},
                                              {HelpFile, HH_HELP_CONTEXT, 100 + wpActionSelect}}));
}

TEST_F(HelpKeyTest, APageWithoutAHelpContextOpensTheHelpFile) {
    std::wstring pageParams = TConfigText::AllPageParams();
    const std::wstring welcomeContext = L"HelpContext=\"" + std::to_wstring(100 + wpWelcome) + L"\"";
    // The page parameters must contain the welcome page's context; find returning npos would make
    // replace throw.
    pageParams.replace(pageParams.find(welcomeContext), welcomeContext.size(), L"HelpContext=\"0\"");
    Open(pageParams);
    PressF1();
    // With context 0 the file is opened with HH_DISPLAY_TOPIC and data 0, not with a context call.
    EXPECT_EQ(Calls, (std::vector<THelpCall>{{HelpFile, HH_DISPLAY_TOPIC, 0}}));
}

}  // namespace
