/*
 * Lists the install list's operations with a state glyph each, then runs them one by one on the
 * way forward. Each item is marked waiting, running, failed or succeeded as the run goes.
 * Operations report progress through SetProgress into the label and bar. EnterPage adds the items
 * in ForEach order, and RunOperations counts its item index in that same order, so the two must
 * walk the same list unchanged in between. FRunning is set for the whole run, so the page cannot
 * be closed meanwhile.
 */
#include "wizard/ProgressPages.h"

#include "core/InstallerCore.h"
#include "gui/Bevel.h"
#include "gui/CheckList.h"
#include "gui/GradientProgress.h"
#include "gui/Label.h"
#include "resource.h"
#include "util/Clock.h"
#include "util/Processes.h"

namespace {

// The progress area takes ProgressBaseHeight at the bottom of the page; the list panel gets what
// is left between ContentTop and it.
const int ProgressBaseHeight = 92, ListLeft = 8, ListTop = 32, ListWidth = 512, ProgressBarWidth = 479;
// The pause after each progress report, so that the user can follow the steps.
const DWORD ProgressReportPauseMs = 500;

// The caption of Next on the page, by action.
const std::wstring& ActionVerb(TInstallActionType action) {
    // The entry is picked by the action's numeric value, so the table's order must follow the
    // enum's order.
    static const std::wstring verbs[] = {L"", L"&Встановити", L"&Вiдновити", L"&Видалити"};
    return verbs[action];
}

// Whether the operation succeeded, run as the action asks. A scheme beside the server in an
// uninstall goes with the server's database and is not run itself.
bool RunOperation(IInstallOperation& operation, TInstallActionType action, bool serverInList) {
    switch (action) {
    case iatInstall: return operation.Install();
    case iatRepair: return operation.Repair();
    case iatUninstall:
        // Such a scheme counts as succeeded without running its Uninstall.
        if (serverInList && SchemeTypeRange.Contains(operation.Kind())) return true;
        return operation.Uninstall();
    default: return false;
    }
}

}  // namespace

TfrmSetupAction::TfrmSetupAction(TWizardControler& controler, TfrmMainSetupWizard& owner)
    : TfrmCustomWizardStep(controler, owner) {
    controler.RegisterProgressStep(*this, *this);
    // The list panel ends where the progress area begins.
    const int listPanelHeight = PageHeight - ContentTop - ProgressBaseHeight;
    FProdList = std::make_unique<TPanel>(StepPanel(),
                                         TControlParams{.Bounds = {0, ContentTop, PageWidth, listPanelHeight}});
    FProdListTitle = std::make_unique<TLabel>(
        *FProdList, TLabelParams{.Bounds = {ListLeft, 10, ListWidth, 16}, .Caption = L"Продукти:", .WordWrap = false});
    FComponents = std::make_unique<TCheckList>(
        *FProdList, TCheckListParams{.Bounds = {ListLeft, ListTop, ListWidth, listPanelHeight - ListTop - 4},
                                     .GlyphsId = IDB_STATE_GLYPHS, .ItemHeight = 20});
    // The user cannot change the list; it stays white all the same.
    FComponents->SetEnabled(false);

    FProgressBase = std::make_unique<TPanel>(
        StepPanel(), TControlParams{.Bounds = {0, PageHeight - ProgressBaseHeight, PageWidth, ProgressBaseHeight}});
    // Hidden until LeaveForward starts the run.
    FProgress = std::make_unique<TPanel>(
        *FProgressBase, TControlParams{.Bounds = {0, 0, PageWidth, ProgressBaseHeight}, .Visible = false});
    FProgressLine = std::make_unique<TBevel>(*FProgress, TControlParams{.Bounds = {0, 0, PageWidth, 2}});
    FCurrentProgress = std::make_unique<TLabel>(
        *FProgress, TLabelParams{.Bounds = {ListLeft, 12, PageWidth - 2 * ListLeft, 32}});
    FProgressBar = std::make_unique<TXProgress>(
        *FProgress,
        TXProgressParams{.Bounds = {ListLeft, 50, ProgressBarWidth, 18},
                         .Properties = {.Position = 0, .BarType = brNormal, .CaptionType = ctPercent}});
}

TfrmSetupAction::~TfrmSetupAction() = default;

bool TfrmSetupAction::IsCurrentAction(TInstallActionType action) const {
    return GetInstallerCore().GetActionType() == action;
}

// The base page is needed only while no action is chosen; each action's subclass overrides this
// with its own action.
bool TfrmSetupAction::IsPageNeeded() { return IsCurrentAction(iatUnknown); }

void TfrmSetupAction::EnterPage() {
    TfrmCustomWizardStep::EnterPage();
    // Cleared first, so that coming back to the page does not add the items twice and the item
    // indices stay equal to list positions.
    FComponents->Clear();
    IInstallManager& manager = GetInstallerCore().GetInstallManager();
    GetInstallerCore().GetInstallList().ForEach([&](IInstallOperation& operation) {
        SetItemState(FComponents->Add(manager.GetOperationTypeCaption(operation.Kind())), isWaiting);
    });
    Navigation().SetButtonCaption(wbNext, ActionVerb(GetInstallerCore().GetActionType()));
}

void TfrmSetupAction::LeaveBackward() { Navigation().SetButtonCaption(wbNext, L"&Далі"); }

void TfrmSetupAction::LeaveForward() {
    FRunning = true;
    for (TWizardButton button : {wbPrev, wbNext, wbExit}) Navigation().SetButtonEnabled(button, false);
    FProgress->SetVisible(true);
    // Lets the disabled buttons and the shown progress panel paint before the run holds the
    // thread.
    ProcessMessages();
    try {
        RunOperations();
    } catch (...) {
        // The error box follows; then the user can only leave the wizard.
        FRunning = false;
        Navigation().SetButtonEnabled(wbExit, true);
        throw;
    }
    FRunning = false;
}

void TfrmSetupAction::RunOperations() {
    IInstallList& list = GetInstallerCore().GetInstallList();
    const TInstallActionType action = GetInstallerCore().GetActionType();
    // Looked up once; its Failed state is read again for each scheme the loop reaches.
    const IInstallOperation* server = list.FindOperation(otDatabase);
    int index = 0;
    list.ForEach([&](IInstallOperation& operation) {
        // The same position at which EnterPage added this operation's item.
        const int item = index++;
        // A scheme cannot be installed into the database of a server that failed.
        if (action == iatInstall && server && server->Failed() && SchemeTypeRange.Contains(operation.Kind())) {
            // The scheme is failed without being run, and the loop moves on to the next operation.
            operation.MarkFailed();
            SetItemState(item, isFailed);
            return;
        }
        SetItemState(item, isRunning);
        bool success = false;
        try {
            success = RunOperation(operation, action, server != nullptr);
        } catch (...) {
            // The item shows the failure before the exception goes on to LeaveForward.
            SetItemState(item, isFailed);
            throw;
        }
        SetItemState(item, success ? isSucceeded : isFailed);
    });
}

void TfrmSetupAction::SetItemState(int index, TItemState state) {
    // Indexed by TItemState, so the rows must stay in the enum's order: waiting, running, failed,
    // succeeded.
    static const struct {
        TCheckState Check;
        bool Enabled;
    } looks[] = {{csChecked, false}, {csPartiallyChecked, true}, {csChecked, true}, {csUnchecked, true}};
    FComponents->SetState(index, looks[state].Check);
    FComponents->SetItemEnabled(index, looks[state].Enabled);
    if (state == isRunning) FComponents->ScrollIntoView(index);
    // The run is synchronous; without this the change would not paint until it ends.
    ProcessMessages();
}

int TfrmSetupAction::GetPercent() { return FProgressBar->Properties().Position; }

void TfrmSetupAction::SetProgress(int percent, const std::wstring& text) {
    // A percent of -1 keeps the bar where it is, and empty text keeps the label unchanged.
    if (percent != -1) FProgressBar->SetPosition(percent);
    if (!text.empty()) FCurrentProgress->SetText(text);
    ProcessMessages();
    // Every report costs this pause, so an operation that reports often runs that much longer.
    Clock().Sleep(ProgressReportPauseMs);
}
