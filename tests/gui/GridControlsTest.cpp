// The string grid, the group bar and the splitter in real windows: keys and characters posted as
// the keyboard delivers them and handled as the program's message loop does, mouse messages, the
// real cursor for hints, and what the controls paint read back from the screen.
#include "gui/Bitmap.h"
#include "gui/Button.h"
#include "gui/Form.h"
#include "gui/GroupBar.h"
#include "gui/Panel.h"
#include "gui/Splitter.h"
#include "gui/StringGrid.h"

#include "resource.h"
#include "util/Processes.h"

#include "ScreenForm.h"
#include "WindowInspector.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A form above every other window, and active, so that it gets the keyboard.
class TFrontForm : public TScreenForm {
public:
    using TScreenForm::TScreenForm;
    void ShowInFront() {
        ShowOnTop();
        SetForegroundWindow(Handle());
        ProcessMessagesAsTheProgram();
    }
};

// Reads one pixel of what the window shows, in its client coordinates; the device context taken by
// GetDC is released before returning, so repeated reads hold none.
COLORREF PixelAt(HWND window, POINT point) {
    HDC dc = GetDC(window);
    const COLORREF color = GetPixel(dc, point.x, point.y);
    ReleaseDC(window, dc);
    return color;
}

// Centre by integer halving, e.g. {0, 24, 16, 48} gives {8, 36}.
POINT Middle(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// Posted rather than sent, so the message goes through the queue and the message loop as real
// input does; the point is in the window's client coordinates, and keys carries MK_ flags such as
// MK_LBUTTON during a drag.
void PostMouse(HWND window, UINT message, POINT point, WPARAM keys = 0) {
    PostMessageW(window, message, keys, MAKELPARAM(point.x, point.y));
    ProcessMessagesAsTheProgram();
}

// The press is only posted; the single message pump inside PostMouse then handles the press and
// the release in the order they were queued.
void Click(HWND window, POINT point) {
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PostMouse(window, WM_LBUTTONUP, point);
}

// ---- String grid

struct TCommit {
    TGridCell Cell;
    std::wstring Text;
    // The defaulted comparison compares Cell then Text, so whole vectors of commits can be checked
    // with one EXPECT_EQ.
    bool operator==(const TCommit&) const = default;
};
// gtest finds this by argument lookup and uses it in failure messages, printing each commit as
// (column,row) followed by its text.
void PrintTo(const TCommit& commit, std::ostream* out) {
    *out << "(" << commit.Cell.Col << "," << commit.Cell.Row << ") " << testing::PrintToString(commit.Text);
}

// A five-column, three-row grid on a form that also has a default and a cancel button, so the
// tests can check that Enter and Escape pressed in the grid's editor never click either of them.
class StringGridTest : public testing::Test {
protected:
    // Column 2 holds the paths and is the only one CanEdit allows; column 3 holds each row's
    // button.
    static constexpr int PathColumn = 2, ButtonColumn = 3, Rows = 3;

    StringGridTest() : FForm(460, 260) {
        // Widths 16, 120, 150, 22 and 80 are unscaled; the tests compare cell rectangles against
        // ScaleByDpi of the same numbers. The true flag is given only to the path column, the
        // column the hint test expects hints on.
        FGrid = std::make_unique<TStringGrid>(
            FForm, TStringGridParams{.Bounds = {10, 10, 440, 6 * 24},
                                     .Columns = {{L"", 16}, {L"Продукт", 120}, {L"Шлях", 150, true}, {L"", 22},
                                                 {L"Мб", 80}},
                                     .RowHeight = 24,
                                     .ButtonColumn = ButtonColumn,
                                     .ButtonCaption = L"...",
                                     .ButtonWidth = 25});
        FOther = std::make_unique<TButton>(FForm, TButtonParams{.Bounds = {10, 200, 80, 25}, .Caption = L"Інше"});
        FDefault = std::make_unique<TButton>(FForm, TButtonParams{.Bounds = {100, 200, 80, 25}, .Caption = L"Далі"});
        FCancel = std::make_unique<TButton>(FForm, TButtonParams{.Bounds = {190, 200, 80, 25}, .Caption = L"Вихід"});
        FDefault->OnClick = [this] { ++FDefaultClicks; };
        FCancel->OnClick = [this] { ++FCancelClicks; };
        // Only these two buttons count clicks; a nonzero count in a test means Enter or Escape
        // escaped the editor.
        FForm.SetDefaultButton(FDefault.get());
        FForm.SetCancelButton(FCancel.get());
        // SetRowCount comes first so that rows 0 to 2 exist before their cells are set.
        FGrid->SetRowCount(Rows);
        for (int row = 0; row < Rows; ++row) {
            FGrid->SetCell({1, row}, L"Продукт " + std::to_wstring(row));
            // Each path ends in a backslash, e.g. row 1 gets C:\Progs\App1\, which the F2 test
            // extends by typing Sub.
            FGrid->SetCell({PathColumn, row}, L"C:\\Progs\\App" + std::to_wstring(row) + L"\\");
        }
        FGrid->CanEdit = [](TGridCell cell) { return cell.Col == PathColumn; };
        // Records each commit in order so a test can check both how many there were and which cell
        // and text each carried.
        FGrid->OnCommit = [this](TGridCell cell, const std::wstring& text) { FCommits.push_back({cell, text}); };
        // The form is shown and brought to the front before the grid takes the focus, then
        // messages are handled so the focus is settled before any key is posted.
        FForm.ShowInFront();
        FGrid->SetFocus();
        ProcessMessagesAsTheProgram();
    }

    // Which window inside the form has the focus now; once typing starts the editor, this is the
    // editor rather than the grid.
    HWND Focused() const { return FocusedWindow(FForm.Handle()); }
    // Characters as the keyboard delivers them, each to the window that has the focus by then.
    void Type(const std::wstring& text) {
        for (const wchar_t character : text) {
            // lParam 1 is a repeat count of one; messages are handled after every character, so a
            // character that starts the editor sends the rest to the editor.
            PostMessageW(Focused(), WM_CHAR, character, 1);
            ProcessMessagesAsTheProgram();
        }
    }
    // Posts a key to whichever window holds the focus now, then handles what it causes, such as
    // the editor closing on Enter.
    void Press(WORD key) {
        PostKey(Focused(), key);
        ProcessMessagesAsTheProgram();
    }
    std::wstring EditorText() const { return WindowText(FGrid->EditorHandle()); }

    TFrontForm FForm;
    std::unique_ptr<TStringGrid> FGrid;
    std::unique_ptr<TButton> FOther, FDefault, FCancel;
    std::vector<TCommit> FCommits;
    int FDefaultClicks = 0, FCancelClicks = 0;
};

TEST_F(StringGridTest, CellsLieInColumnsOfTheirWidthsUnderTheHeader) {
    // Cell rectangles are in grid client coordinates: the header takes the first row height, so
    // row r starts at (r + 1) * 24 scaled, and column 2 starts after 16 + 120.
    const RECT first = FGrid->CellRect({0, 0});
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, ScaleByDpi(24)) << "under the header row";
    const RECT path = FGrid->CellRect({PathColumn, 1});
    EXPECT_EQ(path.left, ScaleByDpi(16) + ScaleByDpi(120));
    EXPECT_EQ(path.right - path.left, ScaleByDpi(150));
    EXPECT_EQ(path.top, 2 * ScaleByDpi(24));
    EXPECT_EQ(path.bottom - path.top, ScaleByDpi(24));

    // The program draws over the cells it chooses; the header is the system's button face.
    FGrid->OnDrawCell = [](HDC dc, TGridCell cell, const RECT& rect) {
        // Only column 0 is painted red; every other cell keeps the grid's own drawing, so the
        // empty column 4 reads as the window colour.
        if (cell.Col != 0) return;
        const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &rect, red);
        DeleteObject(red);
    };
    // Shown again with messages handled, so the pixels read next come from a paint made with the
    // new handler.
    FForm.ShowInFront();
    EXPECT_EQ(PixelAt(FGrid->Handle(), Middle(FGrid->CellRect({0, 2}))), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(FGrid->Handle(), Middle(FGrid->CellRect({4, 2}))), GetSysColor(COLOR_WINDOW)) << "no text";
    // Point (4, 4) scaled lies in the header row above column 0.
    EXPECT_EQ(PixelAt(FGrid->Handle(), {ScaleByDpi(4), ScaleByDpi(4)}), GetSysColor(COLOR_BTNFACE));
}

TEST_F(StringGridTest, TypingOnAnEditableCellStartsTheEditorWithTheCharacterAndEnterCommits) {
    // Selecting alone opens nothing; the first typed character opens the editor and the rest
    // follow into it.
    FGrid->Select({PathColumn, 1});
    Type(L"D:\\Soft");
    ASSERT_TRUE(FGrid->Editing());
    EXPECT_EQ(Focused(), FGrid->EditorHandle());
    EXPECT_EQ(EditorText(), L"D:\\Soft") << "the typed character replaces the text";
    // Typing alone commits nothing; only leaving the editor does.
    EXPECT_TRUE(FCommits.empty());

    // Enter must close the editor, commit once, store the text in the cell, give the focus back to
    // the grid and hide the editor.
    Press(VK_RETURN);
    EXPECT_FALSE(FGrid->Editing());
    EXPECT_EQ(FCommits, (std::vector<TCommit>{{{PathColumn, 1}, L"D:\\Soft"}}));
    EXPECT_EQ(FGrid->Cell({PathColumn, 1}), L"D:\\Soft");
    EXPECT_EQ(Focused(), FGrid->Handle());
    EXPECT_FALSE(IsWindowVisible(FGrid->EditorHandle()));
    EXPECT_EQ(FDefaultClicks, 0) << "Enter in the editor is the editor's";
}

TEST_F(StringGridTest, EveryWayOfLeavingTheEditorButEscapeCommits) {
    // One way of leaving an open editor, whether it must commit, and the row selected afterwards:
    // Up and Down commit and move one row, a click selects the clicked row.
    const struct {
        const char* Way;
        std::function<void()> Leave;
        bool Commits;
        int SelectedRowAfter;
    } cases[] = {
        {"Enter", [this] { Press(VK_RETURN); }, true, 1},
        {"Up", [this] { Press(VK_UP); }, true, 0},
        {"Down", [this] { Press(VK_DOWN); }, true, 2},
        {"a click on another cell",
         [this] { Click(FGrid->Handle(), Middle(FGrid->CellRect({1, 2}))); }, true, 2},
        {"the focus going to another control",
         [this] {
             // The focus moves by SetFocus rather than a key, so the editor loses the focus
             // without any navigation and the selection stays on row 1.
             FOther->SetFocus();
             ProcessMessagesAsTheProgram();
         },
         true, 1},
        {"Escape", [this] { Press(VK_ESCAPE); }, false, 1},
    };
    // Each case restores the cell, refocuses the grid and opens a fresh edit on row 1, so no case
    // depends on where the previous one left things.
    for (const auto& c : cases) {
        FCommits.clear();
        // Escape must bring this text back, and every other way must replace it with the typed
        // one.
        FGrid->SetCell({PathColumn, 1}, L"C:\\Before\\");
        // The previous case may have left the focus on the other button, which would send the
        // typed characters there.
        FGrid->SetFocus();
        FGrid->Select({PathColumn, 1});
        Type(L"E:\\After");
        ASSERT_TRUE(FGrid->Editing()) << c.Way;
        c.Leave();
        EXPECT_FALSE(FGrid->Editing()) << c.Way;
        if (c.Commits) {
            EXPECT_EQ(FCommits, (std::vector<TCommit>{{{PathColumn, 1}, L"E:\\After"}})) << c.Way;
            EXPECT_EQ(FGrid->Cell({PathColumn, 1}), L"E:\\After") << c.Way;
        } else {
            EXPECT_TRUE(FCommits.empty()) << c.Way;
            EXPECT_EQ(FGrid->Cell({PathColumn, 1}), L"C:\\Before\\") << c.Way;
        }
        EXPECT_EQ(FGrid->Selected().Row, c.SelectedRowAfter) << c.Way;
    }
    // Across all six ways, including Enter and Escape, neither form button was clicked.
    EXPECT_EQ(FDefaultClicks, 0);
    EXPECT_EQ(FCancelClicks, 0) << "Escape in the editor does not reach the form";
}

TEST_F(StringGridTest, OnlyCellsTheProgramAllowsAreEditedAndF2OrADoubleClickKeepTheText) {
    std::vector<TGridCell> asked;
    // Records every cell asked about, to show that CanEdit is consulted exactly once for a
    // character typed on a read-only cell.
    FGrid->CanEdit = [&](TGridCell cell) {
        asked.push_back(cell);
        return cell.Col == PathColumn;
    };
    FGrid->Select({1, 0});
    Type(L"x");
    EXPECT_FALSE(FGrid->Editing());
    EXPECT_EQ(FGrid->Cell({1, 0}), L"Продукт 0");
    EXPECT_EQ(asked, (std::vector<TGridCell>{{1, 0}}));

    // Right moves from column 1 to the path column of the same row.
    Press(VK_RIGHT);
    ASSERT_EQ(FGrid->Selected(), (TGridCell{PathColumn, 0}));
    // F2 opens the editor keeping the cell's text, unlike a typed character, which replaces it.
    Press(VK_F2);
    ASSERT_TRUE(FGrid->Editing());
    Type(L"Sub");  // the caret stands at the end of the cell's text
    Press(VK_RETURN);
    EXPECT_EQ(FCommits, (std::vector<TCommit>{{{PathColumn, 0}, L"C:\\Progs\\App0\\Sub"}}));

    // A double click posted on its own, without a preceding press, opens the editor on an editable
    // cell with its text kept.
    PostMouse(FGrid->Handle(), WM_LBUTTONDBLCLK, Middle(FGrid->CellRect({PathColumn, 2})), MK_LBUTTON);
    ASSERT_TRUE(FGrid->Editing());
    EXPECT_EQ(EditorText(), L"C:\\Progs\\App2\\");
    // Escape closes the editor without a commit, so FCommits keeps only the F2 edit.
    Press(VK_ESCAPE);
    // Column 4 is not editable, so a double click there leaves the editor closed.
    PostMouse(FGrid->Handle(), WM_LBUTTONDBLCLK, Middle(FGrid->CellRect({4, 2})), MK_LBUTTON);
    EXPECT_FALSE(FGrid->Editing());
}

TEST_F(StringGridTest, EveryRowHasItsButtonAtTheLeftOfItsColumnPressedByMouseOrSpace) {
    std::vector<int> pressed;
    FGrid->OnButtonClick = [&](int row) { pressed.push_back(row); };
    for (int row = 0; row < Rows; ++row) {
        HWND button = FGrid->RowButton(row)->Handle();
        EXPECT_EQ(WindowText(button), L"...");
        RECT place{};
        GetWindowRect(button, &place);
        // Converts the button's screen rectangle to grid client coordinates by mapping its two
        // corners as an array of two POINTs.
        MapWindowPoints(nullptr, FGrid->Handle(), reinterpret_cast<POINT*>(&place), 2);
        const RECT cell = FGrid->CellRect({ButtonColumn, row});
        // The button starts one pixel left of its cell, covers the row height and is ButtonWidth
        // wide, i.e. 25 against the column's 22.
        EXPECT_EQ(place.left, cell.left - 1) << row;
        EXPECT_EQ(place.top, cell.top) << row;
        EXPECT_EQ(place.right - place.left, ScaleByDpi(25)) << row;
        EXPECT_EQ(place.bottom - place.top, ScaleByDpi(24)) << row;
    }
    // (5, 5) is in the button's own client area.
    Click(FGrid->RowButton(2)->Handle(), {5, 5});
    // Space on a focused button presses it as well, so the presses recorded are row 2 by mouse,
    // then row 0 by key.
    FGrid->RowButton(0)->SetFocus();
    Press(VK_SPACE);
    EXPECT_EQ(pressed, (std::vector<int>{2, 0}));

    // Shrinking to one row takes away the buttons of rows 1 and 2, leaving one Button child.
    FGrid->SetRowCount(1);
    EXPECT_EQ(ChildControls(FGrid->Handle(), L"Button").size(), 1u) << "a removed row's button goes with it";
}

TEST_F(StringGridTest, RowsThatDoNotFitScrollWithTheirButtons) {
    // Twelve rows of 24 plus the header exceed the grid's height of 6 * 24, so a vertical scroll
    // bar appears; before scrolling, row 0 and its button are in view.
    FGrid->SetRowCount(12);
    EXPECT_TRUE(GetWindowLongW(FGrid->Handle(), GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(IsWindowVisible(FGrid->RowButton(0)->Handle()));
    // Selecting row 11 scrolls it into view, which moves row 0 up under the header.
    FGrid->Select({PathColumn, 11});
    RECT client{};
    GetClientRect(FGrid->Handle(), &client);
    const RECT last = FGrid->CellRect({PathColumn, 11});
    EXPECT_LE(last.bottom, client.bottom) << "the selected cell is scrolled into view";
    // The last row is not hidden under the header either.
    EXPECT_GE(last.top, ScaleByDpi(24));
    EXPECT_FALSE(IsWindowVisible(FGrid->RowButton(0)->Handle())) << "scrolled away under the header";
    RECT button{};
    GetWindowRect(FGrid->RowButton(11)->Handle(), &button);
    MapWindowPoints(nullptr, FGrid->Handle(), reinterpret_cast<POINT*>(&button), 2);
    // Buttons scroll with their rows: row 11's button top matches its cell top.
    EXPECT_EQ(button.top, last.top);

    // SB_TOP is sent synchronously and returns the view to row 0, right under the header again.
    SendMessageW(FGrid->Handle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(FGrid->CellRect({0, 0}).top, ScaleByDpi(24));
    EXPECT_TRUE(IsWindowVisible(FGrid->RowButton(0)->Handle()));

    // Two rows plus the header need 3 * 24, which fits in 6 * 24.
    FGrid->SetRowCount(2);
    EXPECT_FALSE(GetWindowLongW(FGrid->Handle(), GWL_STYLE) & WS_VSCROLL) << "all rows fit again";
}

// The visible tooltip window of this thread, if any.
HWND ShownTooltip() {
    // Returns on the first match, so only the first window the search yields counts.
    for (HWND window : FindTopLevelWindows({.ThreadId = GetCurrentThreadId(), .ClassName = TOOLTIPS_CLASSW}))
        return window;
    return nullptr;
}

TEST_F(StringGridTest, TheMouseOverAHintCellShowsItsFullTextAtTheCursor) {
    // Far wider than the path column's 150, so the cell cannot show it whole.
    const std::wstring longPath = L"C:\\Program Files\\Norvik\\Workstation\\A folder name too long for its cell\\";
    FGrid->SetCell({PathColumn, 1}, longPath);
    // Moves the real cursor to the cell's centre on screen, since the hint is placed at the
    // cursor, then posts the matching move in client coordinates; returns the screen point.
    const auto hover = [&](TGridCell cell) {
        POINT point = Middle(FGrid->CellRect(cell));
        POINT screen = point;
        ClientToScreen(FGrid->Handle(), &screen);
        SetCursorPos(screen.x, screen.y);
        PostMouse(FGrid->Handle(), WM_MOUSEMOVE, point);
        return screen;
    };
    const POINT cursor = hover({PathColumn, 1});
    // The hint comes up after a delay, so the test retries, handling messages on each try, until
    // the tooltip is there.
    ASSERT_TRUE(WaitFor([] {
        ProcessMessagesAsTheProgram();
        return ShownTooltip() != nullptr;
    })) << "no hint came up";
    const HWND tip = ShownTooltip();
    EXPECT_EQ(WindowText(tip), longPath);
    RECT place{};
    GetWindowRect(tip, &place);
    // The left edge must lie within 32 scaled of the cursor, and the top from 4 above to 40 below
    // it.
    EXPECT_LE(std::abs(place.left - cursor.x), ScaleByDpi(32)) << "at the cursor";
    EXPECT_GE(place.top, cursor.y - ScaleByDpi(4));
    EXPECT_LE(place.top - cursor.y, ScaleByDpi(40));

    // Column 1 is not a hint column, so moving there must take the hint away.
    hover({1, 1});
    EXPECT_TRUE(WaitFor([] {
        ProcessMessagesAsTheProgram();
        return ShownTooltip() == nullptr;
    })) << "no hint outside the hint column";
}

// ---- Group bar

class GroupBarTest : public testing::Test {
protected:
    // The bar receives only a pointer to the glyphs; FGlyphs is declared before FBar, so the bar
    // is destroyed first and never points at a freed bitmap.
    GroupBarTest() : FForm(340, 300), FGlyphs(TBitmap::FromResource(IDB_STATE_GLYPHS)) {
        FBar = std::make_unique<TGroupBar>(FForm, TGroupBarParams{.Bounds = {10, 10, 320, 280}, .Glyphs = &FGlyphs});
    }

    // The height of the text broken at words in the width, in the message font.
    int TextHeight(const std::wstring& text, int width) const {
        // Measures as the test expects the bar to lay out text: message font, words broken at the
        // given width; the old font is selected back before the DC is released.
        HDC dc = GetDC(FBar->Handle());
        const HGDIOBJ old = SelectObject(dc, MessageFont());
        RECT extent{0, 0, width, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
                  DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT);
        SelectObject(dc, old);
        ReleaseDC(FBar->Handle(), dc);
        // With DT_CALCRECT and a top of 0, the bottom DrawTextW leaves in the rectangle is the
        // height.
        return extent.bottom;
    }
    static int Height(const RECT& rect) { return rect.bottom - rect.top; }

    TFrontForm FForm;
    TBitmap FGlyphs;
    std::unique_ptr<TGroupBar> FBar;
};

TEST_F(GroupBarTest, AnOpenGroupIsAsHighAsItsCaptionItsTextAndTen) {
    const std::wstring text = L"Встановлення можливе тільки в порожню або нову директорію.\r\nДиректорії обрані для "
                              L"встановлення \"Перший\" вже існують та містять файли.";
    FBar->Add({.Caption = L"Закрита", .Glyph = 0});
    FBar->Add({.Caption = L"Відкрита", .Glyph = 1, .Text = text, .Opened = true});
    FBar->Add({.Caption = L"Третя"});
    // A closed group is exactly this caption height, scaled.
    const int caption = ScaleByDpi(TGroupBar::CaptionHeight);
    const RECT closed = FBar->GroupRect(0), open = FBar->GroupRect(1), third = FBar->GroupRect(2);
    EXPECT_EQ(Height(closed), caption);
    // The text width is the group's width less a margin of 8 scaled on each side.
    const int textWidth = open.right - open.left - 2 * ScaleByDpi(8);
    // Open height = caption + wrapped text height + 10 scaled.
    EXPECT_EQ(Height(open), caption + TextHeight(text, textWidth) + ScaleByDpi(10));
    // Ensures the text really wraps, so the check above tests word breaking and not just one line.
    EXPECT_GT(TextHeight(text, textWidth), TextHeight(L"x", textWidth)) << "the text takes several lines";
    // Groups stack in the order they were added, with no overlap.
    EXPECT_LT(closed.bottom, open.top);
    EXPECT_LT(open.bottom, third.top);
    EXPECT_EQ(Height(third), caption);
}

TEST_F(GroupBarTest, AClickOnACaptionOpensOrClosesItsGroupAndTheOthersMove) {
    FBar->Add({.Caption = L"Перша", .Text = L"Текст першої"});
    FBar->Add({.Caption = L"Друга", .Text = L"Текст другої"});
    FForm.ShowInFront();
    // The second group's top while the first is closed, to compare after it opens and closes
    // again.
    const int secondTop = FBar->GroupRect(1).top;
    Click(FBar->Handle(), Middle(FBar->GroupRect(0)));
    EXPECT_TRUE(FBar->Group(0).Opened);
    EXPECT_GT(FBar->GroupRect(1).top, secondTop);

    // A point below the caption, inside the opened group's text.
    RECT body = FBar->GroupRect(0);
    body.top += ScaleByDpi(TGroupBar::CaptionHeight) + 2;
    Click(FBar->Handle(), Middle(body));
    EXPECT_TRUE(FBar->Group(0).Opened) << "a click on the text changes nothing";

    // 3 pixels below the group's top at x 40 scaled lands on the caption, so this click closes the
    // group and the second moves back to where it was.
    Click(FBar->Handle(), {ScaleByDpi(40), FBar->GroupRect(0).top + 3});
    EXPECT_FALSE(FBar->Group(0).Opened);
    EXPECT_EQ(FBar->GroupRect(1).top, secondTop);
}

TEST_F(GroupBarTest, CaptionsShowTheirGlyphOnTheCaptionColour) {
    FBar->Add({.Caption = L"Пройдена", .Glyph = 0});
    FBar->Add({.Caption = L"Не пройдена", .Glyph = 1});
    FForm.ShowInFront();
    // The glyph sits at the left of the caption, centred in its height.
    const auto glyphCentre = [&](size_t group) {
        const RECT rect = FBar->GroupRect(group);
        return POINT{rect.left + ScaleByDpi(4 + 8), (rect.top + rect.bottom) / 2};
    };
    const COLORREF tick = PixelAt(FBar->Handle(), glyphCentre(0));
    const COLORREF cross = PixelAt(FBar->Handle(), glyphCentre(1));
    // Glyph 0 must read as green and glyph 1 as red, each leading the other channel by more than
    // 40.
    EXPECT_GT(GetGValue(tick), GetRValue(tick) + 40) << "green";
    EXPECT_GT(GetRValue(cross), GetGValue(cross) + 40) << "red";
    const RECT caption = FBar->GroupRect(0);
    // A point 40 scaled from the right and 2 below the top, right of the caption text, shows the
    // caption background, the button shadow colour.
    EXPECT_EQ(PixelAt(FBar->Handle(), {caption.right - ScaleByDpi(40), caption.top + 2}), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(GroupBarTest, GroupsHigherThanTheBarScroll) {
    EXPECT_FALSE(GetWindowLongW(FBar->Handle(), GWL_STYLE) & WS_VSCROLL);
    std::wstring text;
    // Eight lines per group in three open groups exceed the bar's height of 280.
    for (int line = 0; line < 8; ++line) text += L"Рядок тексту групи\r\n";
    for (int group = 0; group < 3; ++group) FBar->Add({.Caption = L"Група", .Text = text, .Opened = true});
    EXPECT_TRUE(GetWindowLongW(FBar->Handle(), GWL_STYLE) & WS_VSCROLL);
    FForm.ShowInFront();
    const COLORREF caption = GetSysColor(COLOR_BTNSHADOW);
    // Before scrolling, the first group's caption is drawn at its GroupRect top.
    EXPECT_EQ(PixelAt(FBar->Handle(), {ScaleByDpi(60), FBar->GroupRect(0).top + 2}), caption);

    // SB_BOTTOM is sent directly, and UpdateWindow repaints before any pixel is read.
    SendMessageW(FBar->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    UpdateWindow(FBar->Handle());
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_POS;
    GetScrollInfo(FBar->Handle(), SB_VERT, &scroll);
    RECT client{};
    GetClientRect(FBar->Handle(), &client);
    // GroupRect stays in unscrolled coordinates, so scrolled to the bottom: position = last
    // group's bottom + 4 scaled margin − client height.
    EXPECT_EQ(scroll.nPos, FBar->GroupRect(2).bottom + ScaleByDpi(4) - client.bottom) << "the last group at the bottom";
    EXPECT_EQ(PixelAt(FBar->Handle(), {ScaleByDpi(60), FBar->GroupRect(2).top - scroll.nPos + 2}), caption);
    // Clearing removes every group, and the scroll bar goes with them.
    FBar->Clear();
    EXPECT_FALSE(GetWindowLongW(FBar->Handle(), GWL_STYLE) & WS_VSCROLL);
}

// ---- Splitter

TEST(Splitter, DraggingResizesTheControlAboveLiveWithinItsLimits) {
    TFrontForm form(300, 300);
    // The top panel is aligned to the top and 100 high; the splitter right below it resizes it,
    // and the rest fills what remains.
    TPanel top(form, {.Bounds = {0, 0, 300, 100}, .Align = alTop});
    TSplitter splitter(form,
                       {.Bounds = {0, 100, 300, 5}, .Resized = &top, .MinResizedHeight = 50, .MinRestHeight = 80});
    TPanel rest(form, {.Align = alClient});
    form.ShowInFront();
    // Bounds are read in unscaled units, while the mouse points built below are scaled.
    ASSERT_EQ(splitter.Bounds().Top, 100);
    ASSERT_EQ(rest.Bounds().Top, 105);

    // Mouse positions in the form's client area, sent as the splitter sees them where it is then.
    const auto at = [&](int formY) {
        // Mapped into the splitter's client coordinates at each call, because the splitter itself
        // moves as the top panel grows.
        POINT point{10, ScaleByDpi(formY)};
        MapWindowPoints(form.Handle(), splitter.Handle(), &point, 1);
        return point;
    };
    // The press is 2 below the splitter's top of 100.
    PostMouse(splitter.Handle(), WM_LBUTTONDOWN, at(102), MK_LBUTTON);
    // 40 down grows the top panel to 140 before any release, and the rest follows at 145.
    PostMouse(splitter.Handle(), WM_MOUSEMOVE, at(142), MK_LBUTTON);
    EXPECT_EQ(top.Bounds().Height, 140) << "while the button is still down";
    EXPECT_EQ(rest.Bounds().Top, 145);
    PostMouse(splitter.Handle(), WM_MOUSEMOVE, at(290), MK_LBUTTON);
    // 300 − 5 for the splitter − 80 for the rest = 215.
    EXPECT_EQ(top.Bounds().Height, 300 - 5 - 80) << "the rest keeps its least height";
    PostMouse(splitter.Handle(), WM_MOUSEMOVE, at(10), MK_LBUTTON);
    // Dragging far up stops at the 50 minimum.
    EXPECT_EQ(top.Bounds().Height, 50);
    PostMouse(splitter.Handle(), WM_MOUSEMOVE, at(112), MK_LBUTTON);
    // Released at 112 with the press 2 inside the splitter, the top panel is 112 − 2 = 110.
    PostMouse(splitter.Handle(), WM_LBUTTONUP, at(112));
    EXPECT_EQ(top.Bounds().Height, 110);
    // Without MK_LBUTTON and after the release, moving resizes nothing.
    PostMouse(splitter.Handle(), WM_MOUSEMOVE, at(200));
    EXPECT_EQ(top.Bounds().Height, 110) << "released";
}

}  // namespace
