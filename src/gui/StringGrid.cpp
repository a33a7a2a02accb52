/*
 * Shows a scrolled text grid in one window that paints itself. The texts live in a vector of rows.
 * Every position on screen comes from FTopRow, the DPI-scaled row height and the sum of the column
 * widths, so painting, hit tests and the placing of child windows all go through CellRect and
 * CellAt. One hidden edit box is moved over the selected cell to edit it. CloseEditor commits or
 * drops its text, and ScrollTo closes the editor first because the editor does not move with the
 * rows. An optional button per row and one tooltip window are kept in step by SetRowCount,
 * PlaceChildren and ShowHint.
 */
#include "gui/StringGrid.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "gui/Button.h"
#include "util/UniqueHandle.h"

namespace {

// Geometry in pixels at 96 DPI.
constexpr int kTextIndent = 3;  // left of a cell's text
// Rows scrolled per full wheel notch of WHEEL_DELTA; see WM_MOUSEWHEEL.
constexpr int kWheelRows = 3;

// One line, centred vertically, cut with an ellipsis when too wide, with '&' drawn as itself and
// not taken as an accelerator marker.
constexpr UINT kCellTextFlags = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;

void DrawCellText(HDC dc, const std::wstring& text, RECT rect) {
    // The rectangle is taken by value, so the indent moves only this copy.
    rect.left += ScaleByDpi(kTextIndent);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, kCellTextFlags);
}

// The grid line along the right and bottom edges of a cell.
void DrawGridLines(HDC dc, const RECT& rect) {
    // Both lines lie inside the cell's own rectangle, on its last column and last row of pixels,
    // in the button-face colour.
    const HBRUSH line = GetSysColorBrush(COLOR_BTNFACE);
    const RECT right{rect.right - 1, rect.top, rect.right, rect.bottom};
    const RECT bottom{rect.left, rect.bottom - 1, rect.right, rect.bottom};
    FillRect(dc, &right, line);
    FillRect(dc, &bottom, line);
}

}  // namespace

// The in-place editor: an edit box over the cell that hands its keys and its focus loss to the grid.
class TStringGrid::TEditor : public TControl {
public:
    explicit TEditor(TStringGrid& grid) : FGrid(grid) {
        // Created hidden as a child of the grid's window; StartEditor moves it over a cell and
        // shows it.
        CreateHandle(L"EDIT", WS_CHILD | ES_AUTOHSCROLL, 0, grid.Handle(), TControlParams{.Visible = false}, {});
    }
    bool WantsKey(WORD key) const override {
        // These are exactly the keys EditorKey handles: Escape drops the text, and the other three
        // commit it.
        return key == VK_RETURN || key == VK_ESCAPE || key == VK_UP || key == VK_DOWN;
    }
    bool KeyDown(WORD key, TShiftState) override { return FGrid.EditorKey(key); }
    void Command(WORD notifyCode) override {
        // The focus stays where it went. If CloseEditor already ran, FEditing is false and this
        // call does nothing.
        if (notifyCode == EN_KILLFOCUS) FGrid.CloseEditor(true, false);
    }

private:
    TStringGrid& FGrid;
};

TStringGrid::TStringGrid(TControl& parent, const TStringGridParams& params)
    : FColumns(params.Columns),
      FRowHeight(params.RowHeight),
      FButtonColumn(params.ButtonColumn),
      FButtonCaption(params.ButtonCaption),
      FButtonWidth(params.ButtonWidth) {
    // WS_CLIPCHILDREN keeps the grid's own painting off the buttons and the editor.
    CreateContainer(L"NorvikStringGrid", WS_CHILD | WS_TABSTOP | WS_VSCROLL | WS_CLIPCHILDREN | WS_BORDER, 0,
                    parent.Handle(), params, {});
    // Created after the container, because the editor needs the grid's window as its parent.
    FEditor = std::make_unique<TEditor>(*this);
    // A topmost popup tooltip owned by the grid. TTS_ALWAYSTIP lets it show even while the window
    // is inactive.
    FHint = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // One tool covers the whole grid window and is named by its handle. Its text starts empty, and
    // ShowHint sets it for each cell.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(FHint, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Kept inactive until the mouse is over a hint cell.
    SendMessageW(FHint, TTM_ACTIVATE, FALSE, 0);
    UpdateScrollBar();
}

TStringGrid::~TStringGrid() {
    // IsWindow skips the call when the handle no longer names a window.
    if (IsWindow(FHint)) DestroyWindow(FHint);
}

HWND TStringGrid::EditorHandle() const { return FEditor->Handle(); }

void TStringGrid::SetRowCount(int rows) {
    // A negative count is taken as zero.
    rows = std::max(rows, 0);
    // An editor on a row that is about to vanish closes without committing, since SetCell on that
    // row would throw. The focus returns to the grid only if the editor held it.
    if (FEditing && FEditCell.Row >= rows) CloseEditor(false, GetFocus() == EditorHandle());
    // Each new row gets one empty string per column; existing rows keep their text.
    FCells.resize(static_cast<size_t>(rows), std::vector<std::wstring>(FColumns.size()));
    if (FButtonColumn >= 0) {
        // Shrinking destroys the trailing buttons, and growing creates one for each new row.
        FButtons.resize(std::min(FButtons.size(), static_cast<size_t>(rows)));
        while (FButtons.size() < static_cast<size_t>(rows)) {
            const int row = static_cast<int>(FButtons.size());
            auto button = std::make_unique<TButton>(*this, TButtonParams{.Caption = FButtonCaption});
            // The captured row index stays right because buttons are only added or removed at the
            // end.
            button->OnClick = [this, row] {
                if (OnButtonClick) OnButtonClick(row);
            };
            FButtons.push_back(std::move(button));
        }
    }
    // Keeps the selection on an existing row; with zero rows, clamp(…, 0, 0) makes it row 0.
    FSelected.Row = std::clamp(FSelected.Row, 0, std::max(0, rows - 1));
    // ScrollTo clamps FTopRow to the new count, updates the scroll bar and places the buttons.
    ScrollTo(FTopRow);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TStringGrid::SetCell(TGridCell cell, const std::wstring& text) {
    // at() throws std::out_of_range for a cell outside the grid, before anything is repainted.
    FCells.at(cell.Row).at(cell.Col) = text;
    // Only this cell's rectangle is repainted. For a row scrolled out of view, that rectangle lies
    // outside the client area.
    const RECT rect = CellRect(cell);
    InvalidateRect(Handle(), &rect, FALSE);
}

TButton* TStringGrid::RowButton(int row) const {
    // When buttons exist, at() throws for a row outside the list.
    return FButtonColumn >= 0 ? FButtons.at(static_cast<size_t>(row)).get() : nullptr;
}

// ---- Geometry

int TStringGrid::VisibleRows() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    // Counts the whole rows that fit under the header, at least 1, so paging and scrolling always
    // move. For example, a client area 200 high with 24-pixel rows gives (200 - 24) / 24 = 7.
    return std::max(1, static_cast<int>(client.bottom - HeaderHeight()) / RowPixels());
}

int TStringGrid::ColumnLeft(int col) const {
    int left = 0;
    // Sums the scaled widths left of col. col == ColCount() gives the right edge of the last
    // column, which CellAt relies on.
    for (int i = 0; i < col; ++i) left += ScaleByDpi(FColumns[static_cast<size_t>(i)].Width);
    return left;
}

RECT TStringGrid::CellRect(TGridCell cell) const {
    const int left = ColumnLeft(cell.Col);
    // Rows above FTopRow get negative tops. For example, with FTopRow 5 and rows 24 high, row 7
    // starts at 24 + 2 * 24 = 72.
    const int top = HeaderHeight() + (cell.Row - FTopRow) * RowPixels();
    return {left, top, left + ScaleByDpi(FColumns.at(static_cast<size_t>(cell.Col)).Width), top + RowPixels()};
}

bool TStringGrid::CellAt(POINT point, TGridCell& cell) const {
    if (point.y < HeaderHeight() || point.x < 0) return false;
    // Rows are found by division and columns by walking their edges. For example, with header and
    // rows 24 high and FTopRow 3, y = 60 gives row 3 + 36 / 24 = 4.
    const int row = FTopRow + (point.y - HeaderHeight()) / RowPixels();
    if (row >= RowCount()) return false;
    for (int col = 0; col < ColCount(); ++col)
        if (point.x < ColumnLeft(col + 1)) {
            cell = {col, row};
            return true;
        }
    // A point right of the last column's right edge hits no cell.
    return false;
}

// ---- Selection and scrolling

void TStringGrid::Select(TGridCell cell) {
    // With no rows there is no cell to select, and the selection is left as it is.
    if (RowCount() == 0) return;
    // Clamping makes moves past an edge stop at the edge.
    cell.Col = std::clamp(cell.Col, 0, ColCount() - 1);
    cell.Row = std::clamp(cell.Row, 0, RowCount() - 1);
    // Scrolls only as far as needed: a row above goes to the top and a row below goes to the
    // bottom. For example, with 7 visible rows and top 0, selecting row 9 calls ScrollTo(3) and
    // shows rows 3 to 9.
    if (cell.Row < FTopRow)
        ScrollTo(cell.Row);
    else if (cell.Row >= FTopRow + VisibleRows())
        ScrollTo(cell.Row - VisibleRows() + 1);
    FSelected = cell;
    // The whole grid is repainted so the old cell's focus rectangle goes away too.
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TStringGrid::MoveSelection(int colDelta, int rowDelta) {
    Select({FSelected.Col + colDelta, FSelected.Row + rowDelta});
}

void TStringGrid::ScrollTo(int topRow) {
    // The largest top row leaves the last row at the bottom, and fewer rows than fit give 0. For
    // example, 20 rows with 7 visible allow tops 0 to 13.
    topRow = std::clamp(topRow, 0, std::max(0, RowCount() - VisibleRows()));
    if (topRow != FTopRow) {
        // The editor does not travel with its cell: what it holds is committed first.
        CloseEditor(true, GetFocus() == EditorHandle());
        FTopRow = topRow;
        InvalidateRect(Handle(), nullptr, FALSE);
    }
    // These run even when the top row stays the same, because WM_SIZE and SetRowCount call
    // ScrollTo to refresh them.
    UpdateScrollBar();
    PlaceChildren();
}

void TStringGrid::UpdateScrollBar() {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range covers every row and the page is the visible rows, so the thumb's size shows the
    // visible share and its position is the top row.
    info.nMax = std::max(0, RowCount() - 1);
    info.nPage = static_cast<UINT>(VisibleRows());
    info.nPos = FTopRow;
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

void TStringGrid::PlaceChildren() {
    RECT client{};
    GetClientRect(Handle(), &client);
    for (int row = 0; row < static_cast<int>(FButtons.size()); ++row) {
        const RECT cell = CellRect({FButtonColumn, row});
        // A button shows for rows from FTopRow whose cell top lies above the client bottom, so a
        // partly visible last row keeps its button. Rows scrolled above or below are hidden.
        const bool shown = row >= FTopRow && cell.top < client.bottom;
        // One pixel left of the column, over the previous column's grid line, and as tall as a
        // row.
        SetWindowPos(FButtons[static_cast<size_t>(row)]->Handle(), nullptr, cell.left - 1, cell.top,
                     ScaleByDpi(FButtonWidth), RowPixels(),
                     SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
}

// ---- Editing

bool TStringGrid::BeginEdit() {
    // Starts with the cell's current text. When the editor is already open, it is left where it
    // is.
    if (!FEditing && RowCount() > 0) StartEditor(Cell(FSelected));
    return FEditing;
}

void TStringGrid::StartEditor(const std::wstring& text) {
    // Without a CanEdit handler, no cell may be edited.
    if (!CanEdit || !CanEdit(FSelected)) return;
    // Scrolls the cell into view first, so the editor lands on screen. CloseEditor, if the scroll
    // calls it, does nothing here because FEditing is still false.
    Select(FSelected);
    FEditCell = FSelected;
    const RECT cell = CellRect(FEditCell);
    // Inset one pixel on each side so the cell's grid lines stay visible around the box.
    SetWindowPos(EditorHandle(), HWND_TOP, cell.left + 1, cell.top + 1, cell.right - cell.left - 2,
                 cell.bottom - cell.top - 2, SWP_NOACTIVATE);
    // One pixel less than the painted indent, since the box starts one pixel inside the cell, so
    // the text starts at the same x as DrawCellText's.
    SendMessageW(EditorHandle(), EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(ScaleByDpi(kTextIndent) - 1, 0));
    FEditor->SetText(text);
    FEditor->SetVisible(true);
    FEditing = true;
    FEditor->SetFocus();
    // An empty selection at the end puts the caret after the text, so a first typed character is
    // followed by more typing and not replaced.
    SendMessageW(EditorHandle(), EM_SETSEL, text.size(), text.size());
}

// The focus returns to the grid only if the editor holds it, so closing from elsewhere takes no
// focus away.
void TStringGrid::EndEdit(bool commit) { CloseEditor(commit, GetFocus() == EditorHandle()); }

void TStringGrid::CloseEditor(bool commit, bool keepFocus) {
    if (!FEditing) return;
    FEditing = false;  // first: the focus leaving the editor below must not close it again
    // The text is taken before the box is hidden.
    const std::wstring text = FEditor->Text();
    if (keepFocus) SetFocus();
    FEditor->SetVisible(false);
    // Dropped text leaves the cell unchanged, and OnCommit is not called.
    if (!commit) return;
    SetCell(FEditCell, text);
    if (OnCommit) OnCommit(FEditCell, text);
}

bool TStringGrid::EditorKey(WORD key) {
    // Escape drops the text and the other keys commit it. The focus returns to the grid so later
    // arrows move the selection.
    CloseEditor(key != VK_ESCAPE, true);
    // Up and Down then move one row, stopping at the first and last rows.
    if (key == VK_UP || key == VK_DOWN) MoveSelection(0, key == VK_UP ? -1 : 1);
    return true;
}

bool TStringGrid::KeyDown(WORD key, TShiftState) {
    switch (key) {
    case VK_LEFT: MoveSelection(-1, 0); return true;
    case VK_RIGHT: MoveSelection(1, 0); return true;
    case VK_UP: MoveSelection(0, -1); return true;
    case VK_DOWN: MoveSelection(0, 1); return true;
    case VK_HOME: Select({0, FSelected.Row}); return true;
    case VK_END: Select({ColCount() - 1, FSelected.Row}); return true;
    // Paging moves by the number of whole visible rows, and Select clamps the result at the first
    // or last row.
    case VK_PRIOR: MoveSelection(0, -VisibleRows()); return true;
    case VK_NEXT: MoveSelection(0, VisibleRows()); return true;
    case VK_F2: BeginEdit(); return true;
    default: return false;
    }
}

void TStringGrid::MouseDown(POINT point, bool doubleClick) {
    // Read before SetFocus below changes it. A click that only brings the focus to the grid
    // selects a cell but does not edit it.
    const bool hadFocus = GetFocus() == Handle();
    // An open editor commits first, even when the click lands on its own cell.
    CloseEditor(true, true);
    SetFocus();
    TGridCell cell;
    // A click on the header or past the last row or column only takes the focus.
    if (!CellAt(point, cell)) return;
    // A click on the selected cell of a grid that had the focus edits it, as a double click does.
    const bool edit = doubleClick || (hadFocus && cell == FSelected);
    Select(cell);
    if (edit) BeginEdit();
}

// ---- Hints

void TStringGrid::ShowHint(POINT point, const MSG& mouseMessage) {
    TGridCell cell;
    // Only data cells of columns marked Hint show a tip.
    const bool overHintCell = CellAt(point, cell) && FColumns[static_cast<size_t>(cell.Col)].Hint;
    if (!overHintCell) {
        // The tooltip is deactivated once, on leaving a hint cell. {-1, -1} marks that no cell's
        // tip is set.
        if (FHintCell.Col >= 0) SendMessageW(FHint, TTM_ACTIVATE, FALSE, 0);
        FHintCell = {-1, -1};
        return;
    }
    if (cell != FHintCell) {
        // The tip of the cell left behind goes; this cell's comes up at the cursor.
        SendMessageW(FHint, TTM_POP, 0, 0);
        FHintCell = cell;
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(Handle());
        tool.lpszText = const_cast<wchar_t*>(Cell(cell).c_str());
        SendMessageW(FHint, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(FHint, TTM_ACTIVATE, TRUE, 0);
    }
    // Every mouse move is relayed to the tooltip, which times its showing and hiding from these
    // messages.
    SendMessageW(FHint, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&mouseMessage));
}

// ---- Painting

void TStringGrid::Paint(HDC dc, const RECT& client) {
    // The whole client area is filled first, which also covers the space below the last row and
    // right of the last column.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const TObjectSelection font(dc, MessageFont());
    SetBkMode(dc, TRANSPARENT);
    PaintHeader(dc);
    for (int row = FTopRow; row < RowCount(); ++row) {
        // Stops at the first row whose top is below the client area; a partly visible last row is
        // still drawn.
        if (CellRect({0, row}).top >= client.bottom) break;
        for (int col = 0; col < ColCount(); ++col) PaintCell(dc, {col, row}, CellRect({col, row}));
    }
}

void TStringGrid::PaintHeader(HDC dc) const {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int col = 0; col < ColCount(); ++col) {
        // Only the column's horizontal extent is used, since the top and bottom are replaced
        // below.
        RECT rect = CellRect({col, FTopRow});
        rect.top = 0;
        rect.bottom = HeaderHeight();
        FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
        DrawCellText(dc, FColumns[static_cast<size_t>(col)].Header, rect);
    }
}

void TStringGrid::PaintCell(HDC dc, TGridCell cell, const RECT& rect) const {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawCellText(dc, Cell(cell), rect);
    DrawGridLines(dc, rect);
    // The hook draws after the text and grid lines but before the focus rectangle.
    if (OnDrawCell) OnDrawCell(dc, cell, rect);
    // The focus rectangle shows only while the grid itself has the focus, and not while the editor
    // has it.
    if (cell == FSelected && GetFocus() == Handle()) {
        RECT focus = rect;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
}

// ---- Messages

LRESULT TStringGrid::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintBuffered(Handle(), [this](HDC dc, const RECT& client) { Paint(dc, client); });
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
    case WM_SIZE:
        // A new size changes VisibleRows, so the top row is clamped again and the scroll bar and
        // buttons are refreshed.
        ScrollTo(FTopRow);
        break;
    case WM_GETDLGCODE:
        // Arrow keys and characters come to the grid and do not move the dialog's focus.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Repaints so the selected cell's focus rectangle appears or goes away.
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        MouseDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE: {
        // Only the fields that TTM_RELAYEVENT reads are filled in.
        MSG mouseMessage{};
        mouseMessage.hwnd = Handle();
        mouseMessage.message = message;
        mouseMessage.wParam = wParam;
        mouseMessage.lParam = lParam;
        ShowHint({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, mouseMessage);
        return 0;
    }
    case WM_CHAR:
        // A character typed on a cell starts the editor with it.
        if (wParam >= L' ' && !FEditing && RowCount() > 0) StartEditor(std::wstring(1, static_cast<wchar_t>(wParam)));
        return 0;
    case WM_MOUSEWHEEL:
        // A notch away from the user (delta +WHEEL_DELTA) scrolls up by kWheelRows. Integer
        // division makes a third of a notch scroll one row.
        ScrollTo(FTopRow - GET_WHEEL_DELTA_WPARAM(wParam) * kWheelRows / WHEEL_DELTA);
        return 0;
    case WM_VSCROLL:
        // The scroll bar's request becomes a new top row, which ScrollTo clamps.
        ScrollTo(VerticalScrollRequest(Handle(), wParam, FTopRow, 1, VisibleRows(), RowCount()));
        return 0;
    }
    return TContainer::WndProc(message, wParam, lParam);
}
