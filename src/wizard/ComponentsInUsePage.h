// The processes-in-use page: before a repair or an uninstall, the running processes whose program
// or modules are files of the products in the run, listed per product. With none the wizard
// passes the page without stopping; otherwise the user ends them and presses Next to check again.
#pragma once

#include <memory>
#include <string>

#include "gui/TreeView.h"
#include "util/ProcessList.h"
#include "wizard/WizardPage.h"

class IInstallOperation;
class IUI;
class TLabel;

class TfrmComponentsInUse : public TfrmCustomWizardStep {
public:
    TfrmComponentsInUse(INavigationControler& navigation, TfrmMainSetupWizard& owner);
    ~TfrmComponentsInUse() override;

    // Presses Next at once: the check runs as the page is entered.
    void EnterPage() override;
    // The check, under the wait panel and with Exit disabled.
    void LeaveForward() override;
    // Nothing found in use.
    bool CanGoNext() override;
    // For repair and uninstall, when the wizard moves forward.
    bool IsPageNeeded() override;
    std::wstring RefusalReason() const override;

private:
    void RefreshInUseList();
    // Lists the processes that use the operation's files under its product, moving the wait
    // panel's bar along the processes.
    void AddInUseEntries(IInstallOperation& operation, IUI& ui);
    HTREEITEM ProductNode(const std::wstring& caption);
    HTREEITEM AddFileNode(HTREEITEM parent, const std::wstring& path);

    std::unique_ptr<TPanel> FProdList;
    std::unique_ptr<TLabel> FListTitle;
    std::unique_ptr<TTreeView> FComponents;
    std::unique_ptr<TPanel> FInfoPanel;
    std::unique_ptr<TLabel> FInfoText;
    TProcEntryList FProcesses;
};
