// The action-selection page: install, repair or uninstall, offered when something is installed.
#pragma once

#include <array>
#include <memory>

#include "config/InstallerTypes.h"
#include "wizard/WizardPage.h"

class TLabel;
class TToolButton;

// Install is offered while some configured type is not installed, not counting the server and
// the schemes beside an installed Instant Client, nor the Instant Client beside an installed server.
bool CanOfferInstall(TOperationsTypeSet available, TOperationsTypeSet installed);
// Repair is offered when a workstation application is installed.
bool CanOfferRepair(TOperationsTypeSet installed);

class TfrmActionSelect : public TfrmCustomWizardStep {
public:
    TfrmActionSelect(INavigationControler& navigation, TfrmMainSetupWizard& owner);
    ~TfrmActionSelect() override;

    // Next waits for the user's choice.
    void EnterPage() override;
    // Needed when something is installed; otherwise the action is install.
    bool IsPageNeeded() override;

    TToolButton& ActionButton(TInstallActionType action) const { return *FRows.at(action - iatInstall).Button; }

protected:
    void InitializePage() override;

private:
    struct TRow {
        std::unique_ptr<TToolButton> Button;
        std::unique_ptr<TLabel> Title, Description;
    };
    void Choose(TInstallActionType action);

    std::unique_ptr<TPanel> FActionsParent;
    std::array<TRow, 3> FRows;
};
