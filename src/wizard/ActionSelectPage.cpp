/*
 * Builds the page on which the user picks install, repair or uninstall: one row per entry of Rows,
 * each with a picture button, a bold title and a wrapped description on a panel below the page
 * header. IsPageNeeded skips the page, and fixes the action to install, when the core reports no
 * installed programs. InitializePage enables each button from the installed and available
 * operation types. EnterPage disables Next, so the buttons are the only way forward; a click
 * stores the action in the core and then presses Next itself.
 */
#include "wizard/ActionSelectPage.h"

#include "core/InstallerCore.h"
#include "gui/Label.h"
#include "gui/ToolButton.h"
#include "registry/InstalledPrograms.h"
#include "resource.h"

namespace {

// The row order must follow TInstallActionType from iatInstall on, because the constructor pairs
// FRows[i] with Rows[i] and ActionButton indexes FRows by action - iatInstall.
const struct {
    TInstallActionType Action;
    int Picture;
    const wchar_t* Title;
    const wchar_t* Description;
} Rows[] = {
    {iatInstall, IDB_ACTION_INSTALL, L"Встановлення",
     L"Встановлення програм, що не були встановлені раніше. Дозволить вибрати компонети, вказати директорії та "
     L"додаткові необхідні параметри для подальшого встановлення."},
    {iatRepair, IDB_ACTION_REPAIR, L"Відновлення",
     L"Відновлення файлів встановлених програм. Ця опція відновлює пошкоджені файли, ярлики, реєстрації компонентів."},
    {iatUninstall, IDB_ACTION_UNINSTALL, L"Видалення", L"Видалення встановлених раніше програм з вашого компьютера"},
};

// TextLeft = 24 + 50 + 16 = 90, so the text starts 16 px right of the button; row i starts at i *
// 90 + 8, giving tops of 8, 98 and 188.
const int RowHeight = 90, RowLeft = 24, ButtonSize = 50, TextLeft = RowLeft + ButtonSize + 16;

// An empty set when the core holds no installed list.
TOperationsTypeSet Installed() {
    const TInstalledProgramInfoList* installed = GetInstallerCore().GetInstalledPrograms();
    return installed ? installed->InstalledTypes() : TOperationsTypeSet();
}

}  // namespace

// Example: available {database, Instant Client} with Instant Client installed leaves {database};
// the Instant Client rule then clears the database, so the result is false.
bool CanOfferInstall(TOperationsTypeSet available, TOperationsTypeSet installed) {
    std::uint32_t candidates = available.Bits() & ~installed.Bits();
    if (installed.Contains(otInstantClient))
        candidates &= ~(TOperationsTypeSet{otDatabase}.Bits() | SchemeTypeRange.Bits());
    if (installed.Contains(otDatabase)) candidates &= ~TOperationsTypeSet{otInstantClient}.Bits();
    return candidates != 0;
}

bool CanOfferRepair(TOperationsTypeSet installed) { return installed.Intersects(ArmTypeRange); }

TfrmActionSelect::TfrmActionSelect(INavigationControler& navigation, TfrmMainSetupWizard& owner)
    : TfrmCustomWizardStep(navigation, owner) {
    FActionsParent = std::make_unique<TPanel>(
        StepPanel(), TControlParams{.Bounds = {0, ContentTop + 8, PageWidth, PageHeight - ContentTop - 8}});
    for (size_t i = 0; i < FRows.size(); ++i) {
        const auto& row = Rows[i];
        const int top = static_cast<int>(i) * RowHeight + 8;
        TRow& controls = FRows[i];
        controls.Button = std::make_unique<TToolButton>(
            *FActionsParent, TToolButtonParams{.Bounds = {RowLeft, top, ButtonSize, ButtonSize},
                                               .PictureId = row.Picture, .Caption = row.Title});
        // The action is captured by value, so each button keeps its own action.
        controls.Button->OnClick = [this, action = row.Action] { Choose(action); };
        controls.Title = std::make_unique<TLabel>(
            *FActionsParent, TLabelParams{.Bounds = {TextLeft, top + 2, PageWidth - TextLeft - 24, 18},
                                          .Caption = row.Title, .Font = {.Bold = true}, .WordWrap = false});
        controls.Description = std::make_unique<TLabel>(
            *FActionsParent, TLabelParams{.Bounds = {TextLeft, top + 22, PageWidth - TextLeft - 24, 48},
                                          .Caption = row.Description});
    }
}

TfrmActionSelect::~TfrmActionSelect() = default;

bool TfrmActionSelect::IsPageNeeded() {
    const TInstalledProgramInfoList* installed = GetInstallerCore().GetInstalledPrograms();
    // The page is shown as soon as any installed program is listed.
    if (installed && installed->Count() > 0) return true;
    // The action is set here because the page is skipped and later pages still read the action
    // type.
    GetInstallerCore().SetActionType(iatInstall);
    return false;
}

void TfrmActionSelect::InitializePage() {
    const TOperationsTypeSet installed = Installed();
    const TOperationTypesUtils* types = GetInstallerCore().GetOperationTypes();
    // With no operation types in the core, install stays disabled.
    ActionButton(iatInstall).SetEnabled(types && CanOfferInstall(types->AvailableTypes, installed));
    ActionButton(iatRepair).SetEnabled(CanOfferRepair(installed));
    // Uninstall is always offered, because the page only appears when something is installed.
    ActionButton(iatUninstall).SetEnabled(true);
}

void TfrmActionSelect::EnterPage() {
    TfrmCustomWizardStep::EnterPage();
    Navigation().SetButtonEnabled(wbNext, false);
}

void TfrmActionSelect::Choose(TInstallActionType action) {
    // The action is stored before Next is pressed, so the pages that follow see the new action in
    // their IsPageNeeded.
    GetInstallerCore().SetActionType(action);
    Navigation().ClickButton(wbNext);
}
