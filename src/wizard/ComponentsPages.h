// The component selection pages of install, repair and uninstall: the configured component tree
// as a tree of three-state check boxes with the details of the selected node, the rules of what
// may be ticked, and the run's install list made of the ticked products when the user goes on.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "checks/ComponentChecks.h"
#include "checks/SelectionTree.h"
#include "gui/CheckTree.h"
#include "wizard/WizardPage.h"

class TComponentTreeNode;
class TLabel;
class TRichEdit;
struct TProgramInfo;

class TfrmComponentsCustom : public TfrmCustomWizardStep {
public:
    using TCreateOperation = TTreeComponentList::TCreateOperation;

    // The products' operations are made by createOperation; by their kind's install class unless
    // given.
    TfrmComponentsCustom(INavigationControler& navigation, TfrmMainSetupWizard& owner,
                         TCreateOperation createOperation = {});
    ~TfrmComponentsCustom() override;

    // Focuses the tree and selects its first node.
    void EnterPage() override;
    // Only with something ticked.
    bool CanGoNext() override;
    std::wstring RefusalReason() const override;
    // The install list becomes the ticked products.
    void LeaveForward() override;

    // Ticks the products of the kinds as the user would, the server first (the unattended script).
    void TickComponents(TOperationsTypeSet kinds);
    // Why each of the kinds that is not ticked could not be; empty when all are.
    std::wstring UntickedReasons(TOperationsTypeSet kinds) const;

    TCheckTree& ComponentsTree() const { return *FTree; }
    const TTreeComponentList& Components() const { return FComponents; }

protected:
    // Builds the tree of the products that matter for the action, then CheckTreeComponents.
    void InitializePage() override;
    // Marks what the page cannot offer, once the tree is built.
    virtual void CheckTreeComponents() {}
    // A product has been ticked or un-ticked.
    virtual void ComponentTickChanged(const TTreeComponent& component, bool ticked) {}

    TTreeComponentList& ComponentList() { return FComponents; }
    // Removes the products of the kinds, and every group left without a product below it.
    void RemoveComponents(TOperationsTypeSet kinds);
    // The products of the kinds take the state with the reasons.
    void MarkComponents(TOperationsTypeSet kinds, TElementState state, const std::wstring& messages);
    // The installed-product record of the kind; none when the product is not installed.
    static const TProgramInfo* InstalledRecord(TOperationType kind);
    // The workstation applications' captions followed by the installed program's version.
    void ShowVersionCaptions();
    // The details shown on the button face.
    void ShowDetailsOnButtonFace();

private:
    class TTreeView;

    void BuildTree();
    void AddGroup(HTREEITEM parent, const TComponentTreeNode& group);
    void RemoveEmptyGroups(HTREEITEM node);
    TTreeElement& ElementOf(HTREEITEM node) const;
    bool CanChangeState(HTREEITEM node, TCheckState state) const;
    bool CanTick(const TTreeComponent& component) const;
    void ShowDetails(HTREEITEM node);

    std::unique_ptr<TLabel> FProductsLabel, FDetailsLabel;
    std::unique_ptr<TCheckTree> FTree;
    std::unique_ptr<TRichEdit> FDetails;
    std::unique_ptr<TTreeView> FView;
    TTreeComponentList FComponents;
    // The group nodes' elements, each freed with its node.
    std::map<HTREEITEM, std::unique_ptr<TTreeElement>> FGroups;
};

// Install: the products not installed yet, checked for availability under the wait panel; the
// server and the Instant Client exclude each other, and schemes need a server.
class TfrmComponentsInstall : public TfrmComponentsCustom {
public:
    using TfrmComponentsCustom::TfrmComponentsCustom;
    bool IsPageNeeded() override;

protected:
    void CheckTreeComponents() override;
    void ComponentTickChanged(const TTreeComponent& component, bool ticked) override;

private:
    void RunAvailabilityChecks();
    void CheckServer();

    TInstallComponentCheck FChecks;
};

// Repair and uninstall: the installed products, the details on the button face.
class TfrmComponentsRepairUninstall : public TfrmComponentsCustom {
public:
    using TfrmComponentsCustom::TfrmComponentsCustom;

protected:
    void CheckTreeComponents() override;
};

// Repair: the installed workstation applications and Instant Client, except those installed by
// an installer of another configuration version.
class TfrmComponentsRepair : public TfrmComponentsRepairUninstall {
public:
    using TfrmComponentsRepairUninstall::TfrmComponentsRepairUninstall;
    bool IsPageNeeded() override;

protected:
    void CheckTreeComponents() override;
};

// Uninstall: every installed product, except those the old installer recorded; a server cannot
// be removed by a run that has loaded the Oracle client library.
class TfrmComponentsUninstall : public TfrmComponentsRepairUninstall {
public:
    using TfrmComponentsRepairUninstall::TfrmComponentsRepairUninstall;
    bool IsPageNeeded() override;
    bool CanGoNext() override;

protected:
    void CheckTreeComponents() override;
};
