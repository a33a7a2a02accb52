/*
 * Lists, for each product of the install list that is not a scheme, its install folder, the
 * megabytes it needs and the megabytes free on its drive. A folder typed or browsed goes through
 * ApplyFolder, which validates and normalises it and then passes it to the product's install
 * operation. The install-path checks then run again. FRows mirrors the grid row by row, holding
 * the kind and the space figures that the state glyphs are drawn from. On entering the page,
 * ComposeChecks, RebuildGrid and RunChecks run in that order. Check i stays tied to group i of the
 * check bar.
 */
#include "wizard/DirectorySelectPage.h"

#include <algorithm>

#include "config/ComponentProperties.h"
#include "core/InstallerCore.h"
#include "gui/GroupBar.h"
#include "gui/Label.h"
#include "gui/Splitter.h"
#include "gui/StringGrid.h"
#include "resource.h"
#include "util/FileSystem.h"
#include "util/MessageDialogs.h"
#include "util/Text.h"
#include "util/Shell.h"
#include "wizard/MainWindow.h"

namespace {

// Geometry in pixels at 96 DPI.
const int Margin = 12, CaptionTop = 4, CaptionHeight = 16, ControlsTop = 22, BottomMargin = 4;
// The splitter keeps the folder table's panel at least MinGridPanelHeight tall and leaves at least
// MinChecksHeight for the results.
const int SplitterHeight = 5, RowHeight = 24, BrowseButtonWidth = 25;
const int MinGridPanelHeight = 150, MinGridHeight = 118, MinChecksHeight = 100;

// Places in the state glyph strip.
const int TickGlyph = 0, CrossGlyph = 1;

// This grey is shared by the check bar's captions and borders.
const COLORREF CheckCaptionGrey = RGB(160, 160, 164);

// Backslash and colon are not listed, so full paths with a drive pass.
const wchar_t ForbiddenCharacters[] = L"/*?\"<>|()";

std::wstring Megabytes(std::int64_t megabytes) { return std::to_wstring(megabytes) + L" Mb"; }

// An empty drive gives 0 without asking the system. Otherwise the drive's root, with a trailing
// backslash added, is queried.
std::uint64_t FreeMegabytes(const std::wstring& drive) {
    return drive.empty() ? 0 : GetFreeDiskSpace(drive + L"\\", 20);
}

// When the core has no operation types, the scheme set is empty and every product counts as one
// installed into a folder.
TOperationsTypeSet SchemeTypes() {
    const TOperationTypesUtils* types = GetInstallerCore().GetOperationTypes();
    return types ? types->SchemeTypes : TOperationsTypeSet();
}

// Every kind shown in the table must have component properties. The same holds in Operation for
// the install list's operations.
const TInstallComponentsProps& Component(TOperationType kind) {
    const TInstallComponentsProps* component = GetInstallerCore().GetParams().GetComponentProps(kind);
    Assert(component != nullptr);
    return *component;
}

IInstallOperation& Operation(TOperationType kind) {
    IInstallOperation* operation = GetInstallerCore().GetInstallList().FindOperation(kind);
    Assert(operation != nullptr);
    return *operation;
}

// Warns about an empty name and once about each forbidden character it holds; true when there
// was nothing to warn about.
bool IsValidFolderName(const std::wstring& text) {
    if (text.empty()) {
        MessageDlg(L"Невірне ім'я директорії!", mtWarning, mbOKOnly);
        return false;
    }
    bool valid = true;
    for (const wchar_t character : std::wstring_view(ForbiddenCharacters))
        if (text.find(character) != std::wstring::npos) {
            MessageDlg(L"Ім'я директорії не може містити символів: /*?\"<>|()", mtWarning, mbOKOnly);
            valid = false;
        }
    return valid;
}

}  // namespace

// A content panel holds the table panel at the top, a splitter, and the results panel, which fills
// the rest.
TfrmDirectorySelect::TfrmDirectorySelect(INavigationControler& navigation, TfrmMainSetupWizard& owner)
    : TfrmCustomWizardStep(navigation, owner), FGlyphs(TBitmap::FromResource(IDB_STATE_GLYPHS)) {
    FContent = std::make_unique<TPanel>(
        StepPanel(), TControlParams{.Bounds = {0, ContentTop, PageWidth, PageHeight - ContentTop}});
    FLocationGridPanel = std::make_unique<TPanel>(
        *FContent, TControlParams{.Bounds = {0, 0, PageWidth, MinGridPanelHeight}, .Align = alTop});
    FPathCaption = std::make_unique<TLabel>(
        *FLocationGridPanel, TLabelParams{.Bounds = {Margin, CaptionTop, PageWidth - 2 * Margin, CaptionHeight},
                                          .Caption = L"Шлях до встановлення:", .WordWrap = false});
    FLocationGrid = std::make_unique<TStringGrid>(
        *FLocationGridPanel,
        TStringGridParams{.Bounds = {Margin, ControlsTop, PageWidth - 2 * Margin, MinGridHeight},
                          .Columns = {{L"", 16},
                                      {L"Продукт", 161},
                                      {L"Шлях для встановлення програми", 214, true},
                                      {L"", 22},
                                      {L"Потребує Мб", 71},
                                      {L"Вільно на диску", 87}},
                          .RowHeight = RowHeight,
                          .ButtonColumn = colBrowse,
                          .ButtonCaption = L"...",
                          .ButtonWidth = BrowseButtonWidth});
    FMiddleSplitter = std::make_unique<TSplitter>(
        *FContent, TSplitterParams{.Bounds = {0, MinGridPanelHeight, PageWidth, SplitterHeight},
                                   .Resized = FLocationGridPanel.get(),
                                   .MinResizedHeight = MinGridPanelHeight,
                                   .MinRestHeight = MinChecksHeight});
    FChecksPanel = std::make_unique<TPanel>(*FContent, TControlParams{.Align = alClient});
    FResultCaption = std::make_unique<TLabel>(
        *FChecksPanel, TLabelParams{.Bounds = {Margin, CaptionTop, PageWidth - 2 * Margin, CaptionHeight},
                                    .Caption = L"Результат перевiрки:", .WordWrap = false});
    FCheckBar = std::make_unique<TGroupBar>(
        *FChecksPanel, TGroupBarParams{.Bounds = {Margin, ControlsTop, PageWidth - 2 * Margin, MinChecksHeight},
                                       .Glyphs = &FGlyphs,
                                       .CaptionColor = CheckCaptionGrey,
                                       .BorderColor = CheckCaptionGrey,
                                       .CaptionTextColor = RGB(0, 0, 0)});
    // Both layouts run once now, and again on each resize of their panel.
    FLocationGridPanel->OnResize = [this] { LayoutGridPanel(); };
    FChecksPanel->OnResize = [this] { LayoutChecksPanel(); };
    LayoutGridPanel();
    LayoutChecksPanel();

    // Only the path column can be edited. The browse column acts through its button.
    FLocationGrid->CanEdit = [](TGridCell cell) { return cell.Col == colPath; };
    FLocationGrid->OnCommit = [this](TGridCell cell, const std::wstring& text) { ApplyFolder(cell.Row, text); };
    FLocationGrid->OnDrawCell = [this](HDC dc, TGridCell cell, const RECT& rect) { DrawRowGlyph(dc, cell, rect); };
    FLocationGrid->OnButtonClick = [this](int row) { Browse(row); };
}

TfrmDirectorySelect::~TfrmDirectorySelect() = default;

void TfrmDirectorySelect::LayoutGridPanel() {
    const TBounds panel = FLocationGridPanel->Bounds();
    FLocationGrid->SetBounds({Margin, ControlsTop, PageWidth - 2 * Margin, panel.Height - ControlsTop - BottomMargin});
}

void TfrmDirectorySelect::LayoutChecksPanel() {
    const TBounds panel = FChecksPanel->Bounds();
    FCheckBar->SetBounds({Margin, ControlsTop, PageWidth - 2 * Margin, panel.Height - ControlsTop - BottomMargin});
}

// Needed only when installing, and when at least one operation in the install list is not a
// scheme. Once one is found, the rest are skipped by the short-circuit.
bool TfrmDirectorySelect::IsPageNeeded() {
    if (GetInstallerCore().GetActionType() != iatInstall) return false;
    const TOperationsTypeSet schemes = SchemeTypes();
    bool needed = false;
    GetInstallerCore().GetInstallList().ForEach(
        [&](IInstallOperation& operation) { needed = needed || !schemes.Contains(operation.Kind()); });
    return needed;
}

void TfrmDirectorySelect::EnterPage() {
    TfrmCustomWizardStep::EnterPage();
    // Next stays enabled so that CanGoNext can run the checks and report what failed.
    Navigation().SetButtonEnabled(wbNext, true);
    ComposeChecks();
    RebuildGrid();
    RunChecks();
}

// Checks are run again at this point, because the disks or the folders may have changed since the
// last edit.
bool TfrmDirectorySelect::CanGoNext() {
    RunChecks();
    return FChecks.AllPassed();
}

// Gives one line per failed check, in the form "caption: result", and an empty string when all
// passed.
std::wstring TfrmDirectorySelect::RefusalReason() const {
    std::wstring reasons;
    for (const auto& check : FChecks.Items()) {
        if (check->Passed()) continue;
        if (!reasons.empty()) reasons += L"\r\n";
        reasons += check->GetCaption() + L": " + TrimText(check->ResultText());
    }
    return reasons;
}

// The file-system check comes first, and only for the standard-edition server.
void TfrmDirectorySelect::ComposeChecks() {
    FChecks.Clear();
    if (GetInstallerCore().GetInstallList().FindOperation(otDatabase) &&
        !GetInstallerCore().GetInstallManager().IsServerXE())
        FChecks.Add(std::make_unique<TDBPathDriveFilesystemCheck>());
    FChecks.Add(std::make_unique<TDiskSpaceCheck>());
    FChecks.Add(std::make_unique<TNonEmptyFolderCheck>());
    FChecks.Add(std::make_unique<TWriteAccessCheck>());
    FChecks.Add(std::make_unique<TSpecCharCheck>());
    // The bar's groups are added in the order of the checks, which RunChecks relies on when it
    // updates group i from check i.
    FCheckBar->Clear();
    for (const auto& check : FChecks.Items()) FCheckBar->Add({.Caption = check->GetCaption()});
}

void TfrmDirectorySelect::RebuildGrid() {
    const IInstallManager& manager = GetInstallerCore().GetInstallManager();
    const TOperationsTypeSet schemes = SchemeTypes();
    // Rows follow the install list's order with schemes skipped, so grid row n is FRows[n].
    FRows.clear();
    GetInstallerCore().GetInstallList().ForEach([&](IInstallOperation& operation) {
        if (!schemes.Contains(operation.Kind()))
            FRows.push_back({operation.Kind(), Component(operation.Kind()).NeedFreeSpace(), 0});
    });
    TStringGrid& grid = *FLocationGrid;
    grid.SetRowCount(static_cast<int>(FRows.size()));
    for (int row = 0; row < grid.RowCount(); ++row) {
        const TRow& data = FRows[static_cast<size_t>(row)];
        const std::wstring path = Operation(data.Kind).GetInstallPath();
        grid.SetCell({colState, row}, L"");
        grid.SetCell({colProduct, row}, manager.GetOperationTypeCaption(data.Kind));
        grid.SetCell({colPath, row}, path);
        grid.SetCell({colBrowse, row}, L"");
        grid.SetCell({colNeed, row}, Megabytes(data.NeedMB));
        // This also stores the free space in FRows, where DrawRowGlyph reads it.
        ShowFreeSpace(row, ExtractFileDrive(path));
    }
    // The whole table shows, the header counted as a row and a row to spare, as long as the
    // results below keep their room.
    const int maxPanelHeight = PageHeight - ContentTop - SplitterHeight - MinChecksHeight;
    // With 3 rows, gridHeight is max(118, 5 × 24 = 120) = 120, and the panel is clamp(22 + 120 + 4
    // = 146, 150, max) = 150.
    const int gridHeight = std::max(MinGridHeight, (grid.RowCount() + 2) * RowHeight);
    const int panelHeight = std::clamp(ControlsTop + gridHeight + BottomMargin, MinGridPanelHeight, maxPanelHeight);
    FLocationGridPanel->SetBounds({0, 0, PageWidth, panelHeight});
    // Realigning moves the splitter and the results panel to follow the new table height.
    FContent->AlignControls();
}

void TfrmDirectorySelect::ShowFreeSpace(int row, const std::wstring& drive) {
    TRow& data = FRows.at(static_cast<size_t>(row));
    data.FreeMB = FreeMegabytes(drive);
    FLocationGrid->SetCell({colFree, row}, Megabytes(static_cast<std::int64_t>(data.FreeMB)));
}

void TfrmDirectorySelect::RunChecks() {
    FChecks.RunAll();
    const auto& checks = FChecks.Items();
    for (size_t i = 0; i < checks.size(); ++i) {
        const TInstallPathCheck& check = *checks[i];
        // A failed check's group is opened so its result shows, and a passed one is folded.
        FCheckBar->SetGroup(i, {.Caption = check.GetCaption(),
                                .Glyph = check.Passed() ? TickGlyph : CrossGlyph,
                                .Text = check.ResultText(),
                                .Opened = !check.Passed()});
    }
    // The table is repainted without erasing its background, so each state glyph is redrawn from
    // the new results.
    InvalidateRect(FLocationGrid->Handle(), nullptr, FALSE);
}

void TfrmDirectorySelect::ApplyFolder(int row, const std::wstring& text) {
    const TOperationType kind = RowKind(row);
    IInstallOperation& operation = Operation(kind);
    // A refused name puts the operation's current path back in the cell and leaves the checks as
    // they were.
    if (!IsValidFolderName(text)) {
        FLocationGrid->SetCell({colPath, row}, operation.GetInstallPath());
        return;
    }
    std::wstring base = text;
    // The name is not empty here, because IsValidFolderName refused empty ones.
    if (base.back() == L'\\') base.pop_back();
    // The product's own folder under what was entered, unless the entry names it already.
    const std::wstring drive = ExtractFileDrive(text);
    const std::wstring& defaultPath = Component(kind).DefaultInstallPath();
    // Suppose the default is C:\Prog\App and the drive comes back as D:. Then "D:\Soft" becomes
    // D:\Soft\Prog\App\, while "D:\Prog\App\" contains the suffix and stays D:\Prog\App\.
    std::wstring suffix = drive.size() < defaultPath.size() ? defaultPath.substr(drive.size()) : std::wstring();
    if (base.find(suffix) != std::wstring::npos) suffix.clear();
    operation.SetInstallPath(IncludeTrailingBackslash(base + suffix));
    FLocationGrid->SetCell({colPath, row}, operation.GetInstallPath());
    // Without a drive in the entry, the row keeps its previous free-space figure.
    if (!drive.empty()) ShowFreeSpace(row, drive);
    RunChecks();
}

void TfrmDirectorySelect::Browse(int row) {
    const std::wstring folder =
        BrowseForFolder(Owner().Handle(), L"Виберіть каталог", Operation(RowKind(row)).GetInstallPath());
    // A cancelled browse returns an empty folder and changes nothing. A chosen folder goes through
    // the same normalising as a typed one.
    if (!folder.empty()) ApplyFolder(row, folder);
}

// A tick for a product whose checks passed and whose drive has more free space than it needs.
void TfrmDirectorySelect::DrawRowGlyph(HDC dc, TGridCell cell, const RECT& rect) const {
    if (cell.Col != colState) return;
    const TRow& row = FRows.at(static_cast<size_t>(cell.Row));
    // FreeMB is made signed before the subtraction, so that a shortfall goes negative rather than
    // wrapping. Equal free and needed space, such as 500 and 500, draws a cross.
    const bool good = FChecks.PassedForKind(row.Kind) && static_cast<std::int64_t>(row.FreeMB) - row.NeedMB > 0;
    // The glyph is 16 pixels at 96 DPI, scaled, and set 1 pixel below the cell's top.
    const int size = ScaleByDpi(16);
    FGlyphs.DrawGlyph(dc, good ? TickGlyph : CrossGlyph,
                      RECT{rect.left, rect.top + 1, rect.left + size, rect.top + 1 + size});
}
