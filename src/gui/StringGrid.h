// A table of texts: a header row, columns of given widths, grid lines, a vertical scroll bar and
// one selected cell; the program may draw over cells, allow cells to be edited in place, put a
// push button into every row of one column and have cells show their full text as a hint.
//
// Editing: a character typed on a cell the program allows starts the editor with that character;
// F2, a double click or a click on the selected cell start it with the cell's text. Enter, Up,
// Down, a click elsewhere and the editor losing the focus commit the text; Escape drops it.
#pragma once

#include "gui/Container.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TButton;

struct TStringGridColumn {
    std::wstring Header{};
    int Width = 64;     // 96-DPI pixels
    bool Hint = false;  // the mouse over a data cell of the column shows the cell's full text
};

struct TStringGridParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    std::vector<TStringGridColumn> Columns{};
    int RowHeight = 24;     // 96-DPI pixels, the header's as well
    int ButtonColumn = -1;  // the column whose data rows hold a push button; -1: none
    std::wstring ButtonCaption{};
    int ButtonWidth = 0;    // 96-DPI pixels; the button starts a pixel left of its column
};

// A data cell: column and row, the header row not counted.
struct TGridCell {
    int Col = 0;
    int Row = 0;
    bool operator==(const TGridCell&) const = default;
};

class TStringGrid : public TContainer {
public:
    TStringGrid(TControl& parent, const TStringGridParams& params);
    ~TStringGrid() override;

    int ColCount() const { return static_cast<int>(FColumns.size()); }
    int RowCount() const { return static_cast<int>(FCells.size()); }
    // Added rows are empty, each with its button; the editor of a removed row closes without
    // committing.
    void SetRowCount(int rows);
    const std::wstring& Cell(TGridCell cell) const { return FCells.at(cell.Row).at(cell.Col); }
    void SetCell(TGridCell cell, const std::wstring& text);
    // The height of a row and of the header, in 96-DPI pixels.
    int RowHeight() const { return FRowHeight; }

    TGridCell Selected() const { return FSelected; }
    // Selects the cell and scrolls it into view.
    void Select(TGridCell cell);
    // Where the cell lies in the client area as it is scrolled, in device pixels.
    RECT CellRect(TGridCell cell) const;
    // The button of a data row, or nullptr without buttons.
    TButton* RowButton(int row) const;

    // Opens the editor on the selected cell when CanEdit allows it; true when it is open.
    bool BeginEdit();
    // Closes the editor, committing its text or not.
    void EndEdit(bool commit);
    bool Editing() const { return FEditing; }
    HWND EditorHandle() const;

    // Whether the cell may be edited; asked each time editing would start. None: no cell may.
    std::function<bool(TGridCell cell)> CanEdit;
    // The editor closed with a text for the cell; the cell holds the text already.
    std::function<void(TGridCell cell, const std::wstring& text)> OnCommit;
    // Draws over a data cell after its background and text.
    std::function<void(HDC dc, TGridCell cell, const RECT& rect)> OnDrawCell;
    // The button of a data row was pressed.
    std::function<void(int row)> OnButtonClick;

    // Arrows, Home, End, Page Up and Page Down move the selection; F2 starts the editor.
    bool KeyDown(WORD key, TShiftState shift) override;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class TEditor;

    int HeaderHeight() const { return ScaleByDpi(FRowHeight); }
    int RowPixels() const { return ScaleByDpi(FRowHeight); }
    int VisibleRows() const;
    int ColumnLeft(int col) const;
    // The data cell at a client point; false over the header or outside the cells.
    bool CellAt(POINT point, TGridCell& cell) const;
    void StartEditor(const std::wstring& text);
    void CloseEditor(bool commit, bool keepFocus);
    bool EditorKey(WORD key);
    void MoveSelection(int colDelta, int rowDelta);
    void ScrollTo(int topRow);
    void UpdateScrollBar();
    void PlaceChildren();
    void ShowHint(POINT point, const MSG& mouseMessage);
    void Paint(HDC dc, const RECT& client);
    void PaintHeader(HDC dc) const;
    void PaintCell(HDC dc, TGridCell cell, const RECT& rect) const;
    void MouseDown(POINT point, bool doubleClick);

    std::vector<TStringGridColumn> FColumns;
    int FRowHeight;
    int FButtonColumn;
    std::wstring FButtonCaption;
    int FButtonWidth;

    std::vector<std::vector<std::wstring>> FCells;
    std::vector<std::unique_ptr<TButton>> FButtons;
    std::unique_ptr<TEditor> FEditor;
    HWND FHint = nullptr;  // the tooltip window, destroyed with the grid
    TGridCell FHintCell{-1, -1};
    TGridCell FSelected;
    TGridCell FEditCell;
    bool FEditing = false;
    int FTopRow = 0;
};
