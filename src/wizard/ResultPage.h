// The result page, always the last: how the run ended, the operations with a tick or a cross, a
// link that saves the run's log elsewhere, a link to the connection settings of the workstation
// applications just installed or repaired, and the outside products the user may tick to have
// them started when the wizard finishes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wizard/WizardPage.h"

class TBevel;
class TCheckBox;
class TCheckList;
class THyperlinkLabel;
class TLabel;
class TfrmConnectionPreference;

class TfrmResult : public TfrmCustomWizardStep {
public:
    TfrmResult(INavigationControler& navigation, TfrmMainSetupWizard& owner);
    ~TfrmResult() override;

    // Only Exit, captioned "&Готово"; the headline and the details' title of the action.
    void EnterPage() override;
    bool IsPageNeeded() override { return true; }
    // Hides the main window and starts the outside products the user ticked, one after the
    // other, each waited for.
    void FinishWizard() override;

    // Asks where to save the run's log and saves the whole log document there.
    void SaveLog();
    // Opens the connection-settings dialog, made on first use and kept for the run; whether it
    // was closed by saving.
    bool EditConnectionSettings();

    // The operations with a tick or a cross, when the details are shown.
    const TCheckList& Operations() const { return *FComponentsActionResult; }

protected:
    // The details and the outside products, built once: the page is entered once a run.
    void InitializePage() override;

private:
    void ShowDetails();
    void ShowConnectionPreference();
    void ShowThirdPartyProducts();
    // The panels one under the other in their fixed order, whichever was shown first.
    void StackPanels();

    std::unique_ptr<TPanel> FInstallerResult;
    std::unique_ptr<TLabel> FResultText;
    std::unique_ptr<TPanel> FActionDetailization;
    std::unique_ptr<TBevel> FDetailizationLine;
    std::unique_ptr<TLabel> FDetailizationTitle;
    std::unique_ptr<THyperlinkLabel> FSaveLog;
    std::unique_ptr<TCheckList> FComponentsActionResult;
    std::unique_ptr<TPanel> FConnectionPreference;
    std::unique_ptr<TLabel> FARMSetting, FConnectionText, FConnectionTextEnd;
    std::unique_ptr<THyperlinkLabel> FARMConnSettings;
    std::unique_ptr<TfrmConnectionPreference> FConnectionDialog;
    std::unique_ptr<TPanel> FThirdpartyProd;
    std::unique_ptr<TLabel> FThirdpartyProdTitle, FThirdpartyProdText;
    std::unique_ptr<TPanel> FThirdpartyProdList;
    std::vector<std::unique_ptr<TCheckBox>> FProductBoxes;
    std::wstring FSaveFolder;  // where the save dialog opens
};
