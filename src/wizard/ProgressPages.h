// The progress pages: the operations of the install list with a state glyph each, run one after
// the other when the user presses the action button, with the running operation's progress in a
// label and a bar. One page class per action, so that each action has a page of its own.
#pragma once

#include <memory>
#include <string>

#include "wizard/WizardController.h"
#include "wizard/WizardPage.h"

class TBevel;
class TCheckList;
class TLabel;
class TXProgress;

class TfrmSetupAction : public TfrmCustomWizardStep, public IProgressStep {
public:
    // Registers the page with the controller, to answer the progress calls while it is current.
    TfrmSetupAction(TWizardControler& controler, TfrmMainSetupWizard& owner);
    ~TfrmSetupAction() override;

    // Lists the operations, all waiting; Next is captioned with the action's verb.
    void EnterPage() override;
    // Runs the operations in list order; the wizard then goes on to the result page.
    void LeaveForward() override;
    void LeaveBackward() override;
    // Not while the operations run.
    bool CanClosePage() override { return !FRunning; }
    bool IsPageNeeded() override;

    // IProgressStep: the running operation's reports, each followed by the pending window
    // messages and a pause of 500 ms, so the user can follow the steps.
    int GetPercent() override;
    void SetProgress(int percent, const std::wstring& text) override;

    // One item per operation of the install list, in list order.
    const TCheckList& Operations() const { return *FComponents; }

protected:
    // Whether the current action is this page's.
    bool IsCurrentAction(TInstallActionType action) const;

private:
    enum TItemState { isWaiting, isRunning, isFailed, isSucceeded };

    void SetItemState(int index, TItemState state);
    void RunOperations();

    std::unique_ptr<TPanel> FProdList;
    std::unique_ptr<TLabel> FProdListTitle;
    std::unique_ptr<TCheckList> FComponents;
    std::unique_ptr<TPanel> FProgressBase, FProgress;
    std::unique_ptr<TBevel> FProgressLine;
    std::unique_ptr<TLabel> FCurrentProgress;
    std::unique_ptr<TXProgress> FProgressBar;
    bool FRunning = false;
};

class TfrmInstallAction : public TfrmSetupAction {
public:
    using TfrmSetupAction::TfrmSetupAction;
    bool IsPageNeeded() override { return IsCurrentAction(iatInstall); }
};

class TfrmUnInstallAction : public TfrmSetupAction {
public:
    using TfrmSetupAction::TfrmSetupAction;
    bool IsPageNeeded() override { return IsCurrentAction(iatUninstall); }
};

class TfrmRepairAction : public TfrmSetupAction {
public:
    using TfrmSetupAction::TfrmSetupAction;
    bool IsPageNeeded() override { return IsCurrentAction(iatRepair); }
};
