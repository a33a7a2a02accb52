// The install-path page: for every product of the install list that is installed into a folder,
// the folder, the space it needs and the space free on its drive. The user types another folder or
// picks one in the shell's folder browser; the page normalises it, hands it to the product's
// install operation and runs the install-path checks, whose results stand below the table. The
// wizard goes on only when every check passes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "checks/InstallPathChecks.h"
#include "gui/Bitmap.h"
#include "wizard/WizardPage.h"

class TLabel;
class TStringGrid;
class TSplitter;
class TGroupBar;
struct TGridCell;

class TfrmDirectorySelect : public TfrmCustomWizardStep {
public:
    // The table's columns.
    enum TColumn { colState, colProduct, colPath, colBrowse, colNeed, colFree };

    TfrmDirectorySelect(INavigationControler& navigation, TfrmMainSetupWizard& owner);
    ~TfrmDirectorySelect() override;

    // Needed when installing a product that goes into a folder.
    bool IsPageNeeded() override;
    // Rebuilds the table from the install list and runs the checks, each time.
    void EnterPage() override;
    // Runs the checks; the wizard goes on when all pass.
    bool CanGoNext() override;
    // The checks that failed, each with its result.
    std::wstring RefusalReason() const override;

    // Validates and normalises a folder entered for a row, gives it to the row's operation and
    // runs the checks again; an invalid name is refused with a warning.
    void ApplyFolder(int row, const std::wstring& text);

    TStringGrid& Grid() const { return *FLocationGrid; }
    TGroupBar& CheckBar() const { return *FCheckBar; }
    const TCheckList& Checks() const { return FChecks; }
    // The operation type of a data row.
    TOperationType RowKind(int row) const { return FRows.at(static_cast<size_t>(row)).Kind; }

private:
    struct TRow {
        TOperationType Kind;
        int NeedMB;
        std::uint64_t FreeMB;
    };

    void ComposeChecks();
    void RebuildGrid();
    void RunChecks();
    void ShowFreeSpace(int row, const std::wstring& drive);
    void Browse(int row);
    void DrawRowGlyph(HDC dc, TGridCell cell, const RECT& rect) const;
    void LayoutGridPanel();
    void LayoutChecksPanel();

    TBitmap FGlyphs;
    std::unique_ptr<TPanel> FContent;
    std::unique_ptr<TPanel> FLocationGridPanel;
    std::unique_ptr<TLabel> FPathCaption;
    std::unique_ptr<TStringGrid> FLocationGrid;
    std::unique_ptr<TSplitter> FMiddleSplitter;
    std::unique_ptr<TPanel> FChecksPanel;
    std::unique_ptr<TLabel> FResultCaption;
    std::unique_ptr<TGroupBar> FCheckBar;
    TCheckList FChecks;
    std::vector<TRow> FRows;
};
