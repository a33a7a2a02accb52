/*
 * Builds and fills the last page, which reports how the run ended. The constructor creates four
 * stacked panels: the headline, the per-operation details, the connection-settings sentence and
 * the outside-products list. The details, connection and products panels start hidden.
 * InitializePage shows and sizes only those that apply, then StackPanels orders them. EnterPage
 * sets the texts and the footer buttons, and FinishWizard starts the ticked products. All data
 * comes from the installer core: the action type, the install list, the manager's captions, the
 * outside-products configuration and the main log.
 */
#include "wizard/ResultPage.h"

#include <windows.h>

#include <algorithm>

#include "config/ThirdPartyProducts.h"
#include "core/InstallerCore.h"
#include "gui/Bevel.h"
#include "gui/CheckBox.h"
#include "gui/CheckList.h"
#include "gui/HyperlinkLabel.h"
#include "gui/Label.h"
#include "gui/SaveDialog.h"
#include "log/InstallLog.h"
#include "resource.h"
#include "util/Clock.h"
#include "util/Environment.h"
#include "util/MessageDialogs.h"
#include "wizard/ConnectionPreference.h"
#include "wizard/MainWindow.h"

namespace {

const COLORREF LinkColor = RGB(10, 36, 106);
const int Margin = 24, ResultHeight = 56, ListTop = 34, ItemHeight = 20, MinListHeight = 83;
const int ConnectionTextTop = 30, TextHeight = 16, LinkGap = 4;
const int ProductsHeight = 52, ProductsListTop = 48, CheckBoxHeight = 17, ProductRowHeight = 22;

// "Продукти <word>" by action.
const std::wstring& HeadlineWord(TInstallActionType action) {
    // The action's numeric value indexes this four-entry array directly, so the entries must
    // follow the order of TInstallActionType's values.
    static const std::wstring words[] = {L"невiдомi", L"встановлено", L"вiдновлено", L"видалено"};
    return words[action];
}

// The text is taken by value, so the caller's string is left as it is and the lowered copy is
// returned.
std::wstring LowerCase(std::wstring text) {
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::wstring DetailsTitle(TInstallActionType action, bool anyFailed) {
    // The action's caption is lowered so that it reads as a noun inside the sentence, in either
    // the failure or the success form.
    const std::wstring noun = LowerCase(InstallActionCaption(action));
    return anyFailed ? L"У процесi " + noun + L" виникли помилки" : L"Процес " + noun + L" пройшов успішно";
}

TThirdPartyProducts& ThirdPartyProducts() { return GetInstallerCore().GetParams().GetThirdPartyProducts(); }

}  // namespace

TfrmResult::TfrmResult(INavigationControler& navigation, TfrmMainSetupWizard& owner)
    : TfrmCustomWizardStep(navigation, owner) {
    HideHeader();
    // Each panel is aligned to the top, and its height is fixed later by the Show methods. The Top
    // set here only matters once StackPanels runs.
    FInstallerResult = std::make_unique<TPanel>(
        StepPanel(), TControlParams{.Bounds = {0, 0, PageWidth, ResultHeight}, .Align = alTop});
    FResultText = std::make_unique<TLabel>(
        *FInstallerResult, TLabelParams{.Bounds = {Margin, 14, PageWidth - 2 * Margin, 30}, .Font = {.Size = 15},
                                        .WordWrap = false});

    FActionDetailization = std::make_unique<TPanel>(
        StepPanel(), TControlParams{.Bounds = {0, 0, PageWidth, ListTop}, .Align = alTop, .Visible = false});
    FDetailizationLine =
        std::make_unique<TBevel>(*FActionDetailization, TControlParams{.Bounds = {0, 0, PageWidth, 2}});
    FDetailizationTitle = std::make_unique<TLabel>(
        *FActionDetailization,
        TLabelParams{.Bounds = {Margin, 10, 400, 18}, .Font = {.Bold = true}, .WordWrap = false});
    FSaveLog = std::make_unique<THyperlinkLabel>(
        *FActionDetailization, THyperlinkLabelParams{.Bounds = {0, 10, 150, 18}, .Caption = L"Зберегти лог",
                                                     .Font = {.Underline = true}, .Color = LinkColor,
                                                     .WordWrap = false});
    // The link is first shrunk to its text, at most 150 pixels wide, and then moved flush right.
    // For example, a width of 90 puts its left edge at PageWidth - 114.
    FSaveLog->FitToText(150);
    const TBounds link = FSaveLog->Bounds();
    FSaveLog->SetBounds({PageWidth - Margin - link.Width, link.Top, link.Width, link.Height});
    FSaveLog->OnClick = [this] { SaveLog(); };
    FComponentsActionResult = std::make_unique<TCheckList>(
        *FActionDetailization,
        TCheckListParams{.Bounds = {Margin, ListTop, PageWidth - 2 * Margin, MinListHeight},
                         .GlyphsId = IDB_STATE_GLYPHS, .ItemHeight = ItemHeight});
    // The list only displays each operation's state, so it is disabled to keep the user from
    // changing the marks.
    FComponentsActionResult->SetEnabled(false);

    // The connection panel has zero height until ShowConnectionPreference sizes it. A page where
    // it does not apply adds nothing to the stack.
    FConnectionPreference = std::make_unique<TPanel>(
        StepPanel(), TControlParams{.Bounds = {0, 0, PageWidth, 0}, .Align = alTop, .Visible = false});
    FARMSetting = std::make_unique<TLabel>(
        *FConnectionPreference, TLabelParams{.Bounds = {Margin, 8, PageWidth - 2 * Margin, 18},
                                             .Caption = L"Налаштування пiдключення до сервера",
                                             .Font = {.Bold = true}, .WordWrap = false});
    FConnectionText = std::make_unique<TLabel>(
        *FConnectionPreference,
        TLabelParams{.Bounds = {Margin, ConnectionTextTop, 0, TextHeight},
                     .Caption = L"Для налаштування зв'язку АРМ з сервером натиснiть", .WordWrap = false});
    // The link and the closing words are given a zero width and no left edge here.
    // ShowConnectionPreference fits them to their text and places them after the opening words.
    FARMConnSettings = std::make_unique<THyperlinkLabel>(
        *FConnectionPreference,
        THyperlinkLabelParams{.Bounds = {0, ConnectionTextTop, 0, TextHeight}, .Caption = L"налаштувати з'єднання",
                              .Font = {.Underline = true}, .Color = LinkColor, .WordWrap = false});
    FARMConnSettings->OnClick = [this] { EditConnectionSettings(); };
    FConnectionTextEnd = std::make_unique<TLabel>(
        *FConnectionPreference, TLabelParams{.Bounds = {0, ConnectionTextTop, 0, TextHeight},
                                             .Caption = L"та введiть необiхнi параметри.", .WordWrap = false});

    FThirdpartyProd = std::make_unique<TPanel>(
        StepPanel(), TControlParams{.Bounds = {0, 0, PageWidth, ProductsHeight}, .Align = alTop, .Visible = false});
    FThirdpartyProdTitle = std::make_unique<TLabel>(
        *FThirdpartyProd, TLabelParams{.Bounds = {Margin, 8, PageWidth - 2 * Margin, 18},
                                       .Caption = L"Встановлення сторонніх продуктів", .Font = {.Bold = true},
                                       .WordWrap = false});
    FThirdpartyProdText = std::make_unique<TLabel>(
        *FThirdpartyProd, TLabelParams{.Bounds = {Margin, 28, PageWidth - 2 * Margin, 16},
                                       .Caption = L"Оберiть продукти якi необхiдно встановити та натиснiть \"Готово\".",
                                       .WordWrap = false});
    // The inner list starts with zero height; ShowThirdPartyProducts grows it to fit its check
    // boxes.
    FThirdpartyProdList = std::make_unique<TPanel>(
        *FThirdpartyProd, TControlParams{.Bounds = {Margin, ProductsListTop, PageWidth - 2 * Margin, 0}});
}

TfrmResult::~TfrmResult() = default;

void TfrmResult::InitializePage() {
    // When SYSTEMDRIVE is not set, the folder becomes a lone backslash, the root of the current
    // drive.
    FSaveFolder = ProcessEnvironmentVariable(L"SYSTEMDRIVE").value_or(L"") + L"\\";
    // The Show methods only size panels and make them visible. StackPanels must come after them so
    // that it reads their final heights.
    ShowDetails();
    ShowConnectionPreference();
    // After an uninstall the outside products are never offered, and their panel stays hidden.
    if (GetInstallerCore().GetActionType() != iatUninstall) ShowThirdPartyProducts();
    StackPanels();
}

// The operations with a tick or a cross: after a failure, and after every uninstall.
void TfrmResult::ShowDetails() {
    IInstallList& list = GetInstallerCore().GetInstallList();
    const bool anyFailed = list.HasFailed();
    // The save-log link appears only when an operation failed. It sits on the details panel, so it
    // is seen only when that panel is shown.
    FSaveLog->SetVisible(anyFailed);
    // Without a failure, the details are shown only for an uninstall. Otherwise the panel stays
    // hidden at its initial height.
    if (!anyFailed && GetInstallerCore().GetActionType() != iatUninstall) return;

    IInstallManager& manager = GetInstallerCore().GetInstallManager();
    list.ForEach([&](IInstallOperation& operation) {
        const int item = FComponentsActionResult->Add(manager.GetOperationTypeCaption(operation.Kind()));
        // The checked state marks a failed operation, and the unchecked state a successful one.
        // The glyph bitmap gives the two states their pictures.
        FComponentsActionResult->SetState(item, operation.Failed() ? csChecked : csUnchecked);
    });
    // Room for one item more than there are operations; the list's frame takes two pixels a side.
    const int listHeight = std::max(MinListHeight, (static_cast<int>(list.Count()) + 1) * ItemHeight + 4);
    FComponentsActionResult->SetBounds({Margin, ListTop, PageWidth - 2 * Margin, listHeight});
    // The panel holds the list plus 8 pixels below it. With the 124-pixel list that is 34 + 124 +
    // 8 = 166.
    FActionDetailization->SetBounds({0, 0, PageWidth, ListTop + listHeight + 8});
    FActionDetailization->SetVisible(true);
}

// The link to the connection settings, after an install or a repair of a workstation application.
void TfrmResult::ShowConnectionPreference() {
    const TInstallActionType action = GetInstallerCore().GetActionType();
    // The panel appears only after an install or a repair, and only when the install list holds an
    // operation of a workstation type.
    if ((action != iatInstall && action != iatRepair) ||
        !GetInstallerCore().GetInstallList().ContainsAnyOf(ArmTypeRange))
        return;
    // The sentence flows around the link; its end goes to the next line when the line is full.
    const int right = PageWidth - Margin;
    // The opening words may take the whole line between the margins. The link gets only what is
    // left of the line after them.
    FConnectionText->FitToText(right - Margin);
    int left = Margin + FConnectionText->Bounds().Width + LinkGap;
    FARMConnSettings->SetBounds({left, ConnectionTextTop, 0, TextHeight});
    FARMConnSettings->FitToText(right - left);
    // For example, opening words of 300 pixels put the link at 24 + 300 + 4 = 328. A 140-pixel
    // link then moves the closing words to 472.
    left += FARMConnSettings->Bounds().Width + LinkGap;
    FConnectionTextEnd->FitToText(right - Margin);
    int endTop = ConnectionTextTop;
    // If the closing words would cross the right margin, they move to the start of a second line,
    // 18 pixels lower.
    if (left + FConnectionTextEnd->Bounds().Width > right) {
        left = Margin;
        endTop += TextHeight + 2;
    }
    FConnectionTextEnd->SetBounds({left, endTop, FConnectionTextEnd->Bounds().Width, TextHeight});
    // The panel's height is 30 + 16 + 10 = 56 on one line, and 74 when the closing words wrap.
    FConnectionPreference->SetBounds({0, 0, PageWidth, endTop + TextHeight + 10});
    FConnectionPreference->SetVisible(true);
}

// One check box per outside product; a ticked one is started when the wizard finishes.
void TfrmResult::ShowThirdPartyProducts() {
    TThirdPartyProducts& products = ThirdPartyProducts();
    const int count = static_cast<int>(products.Count());
    // With no outside products, the panel stays hidden and no check boxes are made.
    if (count == 0) return;
    const int listWidth = PageWidth - 2 * Margin;
    for (int i = 0; i < count; ++i) {
        TProduct& product = products.Items(i);
        auto box = std::make_unique<TCheckBox>(
            *FThirdpartyProdList,
            TCheckBoxParams{.Bounds = {14, i * ProductRowHeight + CheckBoxHeight, listWidth - 28, CheckBoxHeight},
                            .Caption = product.Caption()});
        // The lambda keeps a reference to the check box object itself. Moving the unique_ptr into
        // the vector leaves that object where it is, so the reference stays valid as long as
        // FProductBoxes holds it. A click copies the tick into the product's selection.
        box->OnClick = [&product, &checkBox = *box] { product.SetSelected(checkBox.Checked()); };
        FProductBoxes.push_back(std::move(box));
    }
    // Tall enough for the last box also when there are many.
    const int listHeight = std::max(count * CheckBoxHeight + 44, count * ProductRowHeight + 2 * CheckBoxHeight);
    FThirdpartyProdList->SetBounds({Margin, ProductsListTop, listWidth, listHeight});
    // The title and the instruction text take the top 52 pixels, and the list follows below them.
    FThirdpartyProd->SetBounds({0, 0, PageWidth, ProductsHeight + listHeight});
    FThirdpartyProd->SetVisible(true);
}

void TfrmResult::StackPanels() {
    // Each panel's Top is set to the running sum of the heights before it. This gives the
    // alignment pass the fixed order of this list.
    int top = 0;
    for (TPanel* panel :
         {FInstallerResult.get(), FActionDetailization.get(), FConnectionPreference.get(), FThirdpartyProd.get()}) {
        const TBounds bounds = panel->Bounds();
        panel->SetBounds({bounds.Left, top, bounds.Width, bounds.Height});
        top += bounds.Height;
    }
    StepPanel().AlignControls();
}

void TfrmResult::EnterPage() {
    // The base class runs first; the footer settings below then override whatever it set.
    TfrmCustomWizardStep::EnterPage();
    Navigation().SetButtonVisible(wbPrev, false);
    Navigation().SetButtonVisible(wbNext, false);
    Navigation().SetButtonCaption(wbExit, L"&Готово");
    Navigation().SetDefaultButton(wbExit);
    const TInstallActionType action = GetInstallerCore().GetActionType();
    FResultText->SetText(L"Продукти " + HeadlineWord(action));
    // HasFailed is asked again here, so the title agrees with the save-log link decided in
    // ShowDetails.
    FDetailizationTitle->SetText(DetailsTitle(action, GetInstallerCore().GetInstallList().HasFailed()));
}

void TfrmResult::FinishWizard() {
    // The main window is hidden before any product starts, and also when none is selected.
    Owner().SetVisible(false);
    TThirdPartyProducts& products = ThirdPartyProducts();
    if (!products.AnySelected()) return;
    // The boxes are disabled so the selection cannot change while the products run.
    for (const auto& box : FProductBoxes) box->SetEnabled(false);
    TMessageDialogPrompt prompt;
    products.RunSelected(prompt);
}

void TfrmResult::SaveLog() {
    const std::optional<std::wstring> fileName = PromptForSaveFileName(
        Owner().Handle(), {.FileName = ComputeLogFileName(L"", Clock().Now()),
                           .InitialDir = FSaveFolder,
                           .DefaultExt = L"xml",
                           .Filter = L"XML File (*.xml)|*.xml"});
    // A cancelled dialog gives no file name, and then nothing is written.
    if (fileName) GetMainLogNode().SaveToFile(*fileName);
}

bool TfrmResult::EditConnectionSettings() {
    // The dialog is made on the first click and reused on later clicks during the same run.
    if (!FConnectionDialog) FConnectionDialog = std::make_unique<TfrmConnectionPreference>(Owner().Handle());
    return FConnectionDialog->Execute();
}
