// The wizard's main window: a footer with Back, Next and Exit under the area where the current
// page is shown, the wait panel of long checks, the version label and F1 help.
#pragma once

#include <memory>
#include <string>

#include "gui/Button.h"
#include "gui/Form.h"
#include "gui/Label.h"
#include "gui/Panel.h"
#include "wizard/WizardController.h"

class TBevel;
class TCustomInstallParams;
class TProgressBar;
class TWaitPanel;

class TfrmMainSetupWizard : public TForm, public IWizardView {
public:
    TfrmMainSetupWizard();
    ~TfrmMainSetupWizard() override;

    // Creates the controller over this window's buttons with the pages the factory makes, and
    // shows the first page.
    void AttachControler(TWizardSettings settings, const TWizardStepFactory& createStep);
    TWizardControler& Controler() const { return *FControler; }

    // Where pages put their main panel.
    TPanel& PageContainer() const { return *FMainDockContainer; }
    void SetFooterVisible(bool visible);
    // Ends the wizard at once, without the question of Exit: the end of a run without windows.
    void EndWithoutQuestion();

    // IWizardView
    void ShowStep(IWizardStepView& step) override;
    void FocusPage() override { EnsureFocus(); }
    void SetTitle(const std::wstring& title) override { SetText(title); }
    void SetHelpContext(int context) override { FHelpContext = context; }
    bool ConfirmClose() override;
    void Close() override;
    void SetWaitMode(bool show) override;
    void SetWaitText(const std::wstring& text) override;
    void SetWaitPosition(int value) override;
    void SetWaitTotal(int value) override;

    bool KeyDown(WORD key, TShiftState shift) override;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class TFooterButton;

    void ShowHelp() const;

    std::unique_ptr<TPanel> FMainDockContainer;
    std::unique_ptr<TPanel> FFooter;
    std::unique_ptr<TLabel> FVersion;
    std::unique_ptr<TBevel> FFooterBevel;
    std::unique_ptr<TButton> FPrev, FNext, FExit;
    std::unique_ptr<TFooterButton> FPrevButton, FNextButton, FExitButton;
    std::unique_ptr<TWaitPanel> FWait;
    std::unique_ptr<TProgressBar> FWaitProgress;
    std::unique_ptr<TWizardControler> FControler;
    IWizardStepView* FShownStep = nullptr;
    int FHelpContext = 0;
};

// What the controller takes from the run's configuration: the installer title, the page
// properties and the components' default install paths.
TWizardSettings ConfiguredWizardSettings(TCustomInstallParams& params);

// Creates the main window with the controller and the program's pages, makes it the
// application's main window and puts its first page up; the window shows when visible is set.
void CreateWizardMainWindow(bool visible = true);

// "Версiя <file version> <configuration version>".
std::wstring FormatVersionText(const std::wstring& fileVersion, const std::wstring& configVersion);
// The FileVersion string of the program file's version resource; empty without one.
std::wstring ProgramFileVersion();
