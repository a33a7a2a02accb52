/*
 * Checks whether running processes use files of the operations in the core's install list, and
 * blocks a repair or an uninstall while any do. EnterPage presses Next at once, so LeaveForward
 * refreshes the process list and rebuilds the tree as soon as the page is reached. The tree has
 * one node per product caption, its processes below it and their used modules below those.
 * CanGoNext admits the move only with an empty tree. If anything is found, the user ends those
 * processes and presses Next again, which repeats the check.
 */
#include "wizard/ComponentsInUsePage.h"

#include <utility>

#include "core/InstallerCore.h"
#include "gui/Application.h"
#include "gui/Label.h"
#include "util/Processes.h"
#include "wizard/MainWindow.h"
#include "wizard/WaitMode.h"

namespace {

// The tree spans from TreeTop down to the info panel: its height is listHeight - 40 - 34.
const int InfoHeight = 34, TreeTop = 40;

// Runs the action when the scope ends, however it ends.
template <class TAction>
class TAtScopeEnd {
public:
    explicit TAtScopeEnd(TAction action) : FAction(std::move(action)) {}
    // The action runs on every exit from the scope, including an early return or an exception.
    ~TAtScopeEnd() { FAction(); }
    // Copying is removed so that the action cannot run twice.
    TAtScopeEnd(const TAtScopeEnd&) = delete;
    TAtScopeEnd& operator=(const TAtScopeEnd&) = delete;

private:
    TAction FAction;
};

}  // namespace

TfrmComponentsInUse::TfrmComponentsInUse(INavigationControler& navigation, TfrmMainSetupWizard& owner)
    : TfrmCustomWizardStep(navigation, owner) {
    const int listHeight = PageHeight - ContentTop;
    FProdList = std::make_unique<TPanel>(StepPanel(), TControlParams{.Bounds = {0, ContentTop, PageWidth, listHeight}});
    FListTitle = std::make_unique<TLabel>(
        *FProdList, TLabelParams{.Bounds = {24, 4, PageWidth - 48, TreeTop - 8},
                                 .Caption = L"Неможливо деінсталювати продукти. Складовi продукта використовуються "
                                            L"наступними процесами:"});
    FComponents = std::make_unique<TTreeView>(
        *FProdList, TTreeViewParams{.Bounds = {24, TreeTop, PageWidth - 48, listHeight - TreeTop - InfoHeight}});
    FInfoPanel = std::make_unique<TPanel>(
        *FProdList, TControlParams{.Bounds = {0, listHeight - InfoHeight, PageWidth, InfoHeight}});
    FInfoText = std::make_unique<TLabel>(
        *FInfoPanel,
        TLabelParams{.Bounds = {24, 9, PageWidth - 48, 18},
                     .Caption = L"Для деiнсталяції продуктів завершіть процеси та натиснiть кнопку \"Вперед\"",
                     .WordWrap = false});
}

TfrmComponentsInUse::~TfrmComponentsInUse() = default;

std::wstring TfrmComponentsInUse::RefusalReason() const {
    return L"Файли продуктів використовують запущені програми. Закрийте їх і запустіть інсталятор знову.";
}

bool TfrmComponentsInUse::IsPageNeeded() {
    const TInstallActionType action = GetInstallerCore().GetActionType();
    // When the wizard moves backward, the page is passed over instead of repeating the check.
    return (action == iatRepair || action == iatUninstall) && Navigation().IsMovingForward();
}

void TfrmComponentsInUse::EnterPage() {
    TfrmCustomWizardStep::EnterPage();
    Navigation().ClickButton(wbNext);
}

void TfrmComponentsInUse::LeaveForward() {
    // Exit stays disabled while the check pumps messages; the guard enables it again however
    // RefreshInUseList ends.
    Navigation().SetButtonEnabled(wbExit, false);
    const TAtScopeEnd checked([this] { Navigation().SetButtonEnabled(wbExit, true); });
    RefreshInUseList();
}

// An empty tree means no process holds the files.
bool TfrmComponentsInUse::CanGoNext() {
    // A check cut short by the end of the program has not found the files free.
    return FComponents->Empty() && !Application().Terminated();
}

void TfrmComponentsInUse::RefreshInUseList() {
    IUI& ui = Owner().Controler();
    const TWaitMode wait(ui);
    FComponents->BeginUpdate();
    // The guard expands every product and ends the update even when the check stops early because
    // the program is closing.
    const TAtScopeEnd shown([this] {
        for (HTREEITEM product : FComponents->Children(nullptr)) FComponents->Expand(product);
        FComponents->EndUpdate();
    });
    FComponents->Clear();
    FProcesses.Refresh();
    // The bar's total is the process count; AddInUseEntries starts again from 0 for each
    // operation, so the bar sweeps once per operation.
    ui.SetWaitTotal(static_cast<int>(FProcesses.Entries().size()));
    IInstallerCore& core = GetInstallerCore();
    const TOperationsTypeSet schemes = core.GetOperationTypes()->SchemeTypes;
    core.GetInstallList().ForEach([&](IInstallOperation& operation) {
        // A scheme lives in the database: none of its files is on the disk.
        if (!schemes.Contains(operation.Kind())) AddInUseEntries(operation, ui);
    });
}

void TfrmComponentsInUse::AddInUseEntries(IInstallOperation& operation, IUI& ui) {
    const std::wstring caption = GetInstallerCore().GetInstallManager().GetOperationTypeCaption(operation.Kind());
    // Restarts for each operation, matching a total of one pass over the processes.
    int position = 0;
    for (TProcEntry& process : FProcesses.Entries()) {
        // The user may close the program while the check handles the messages: its windows are gone.
        if (Application().Terminated()) return;
        if (operation.IsUsingFiles(process.ExePath, process.Modules)) {
            // ProductNode finds or creates the product node, so a product only appears once one of
            // its files is in use, and operations that share a caption share a node.
            const HTREEITEM processNode = AddFileNode(ProductNode(caption), process.ExePath);
            for (const TModuleUse& module : process.Modules)
                if (module.Used) AddFileNode(processNode, module.Path);
        }
        ui.SetWaitPosition(++position);
        // Pumping messages keeps the window responsive; it is also where the user can close the
        // program, which the check at the top of the loop catches.
        ProcessMessages();
    }
}

// A linear search of the top-level nodes by text; a new node is added when none matches.
HTREEITEM TfrmComponentsInUse::ProductNode(const std::wstring& caption) {
    for (HTREEITEM product : FComponents->Children(nullptr))
        if (FComponents->NodeText(product) == caption) return product;
    return FComponents->AddNode(nullptr, caption);
}

HTREEITEM TfrmComponentsInUse::AddFileNode(HTREEITEM parent, const std::wstring& path) {
    return FComponents->AddNode(parent, path, FComponents->FileIcon(path));
}
