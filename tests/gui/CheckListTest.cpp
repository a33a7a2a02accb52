// The check list with its glyph strip and the save-file dialog in real windows: what the list
// paints read back from the screen, and the system's dialog driven through its own controls.
#include "gui/Bitmap.h"
#include "gui/CheckList.h"
#include "gui/Form.h"
#include "gui/SaveDialog.h"
#include "resource.h"
#include "util/Processes.h"
#include "util/Text.h"

#include "TempFolder.h"
#include "WindowInspector.h"

#include <gtest/gtest.h>

#include <commdlg.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A form above every other window, so that what its controls paint can be read from the screen.
class TTopmostForm : public TForm {
public:
    // Making the form topmost and showing it at once keeps other windows off the client area that
    // GetPixel reads later.
    TTopmostForm() : TForm({.Caption = L"Check list", .ClientWidth = 320, .ClientHeight = 240}) {
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    void Repaint() {
        // Invalidates and erases the form and every child, then paints them before returning.
        // ProcessMessages then handles whatever else is queued, so the screen shows the finished
        // picture before any pixel is read.
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ProcessMessages();
    }
};

// The pixels of a square of the window's client area, row by row.
std::vector<COLORREF> ScreenSquare(HWND window, int left, int top, int side) {
    // Reads through the window's own DC, so left and top are client coordinates of that window.
    // The pixels come out top row first, left to right, side times side of them: a side of 16
    // gives 256 values.
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(window);
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}

// The glyphs of the strip as they look drawn on white, each a square row by row.
std::vector<std::vector<COLORREF>> GlyphsOnWhite() {
    // The strip lays its glyphs side by side, each a square as wide as the strip is high. A 96 by
    // 16 strip therefore gives six glyphs of 16 by 16.
    const TBitmap strip = TBitmap::FromResource(IDB_STATE_GLYPHS);
    const int side = strip.Height();
    std::vector<std::uint32_t> argb(static_cast<size_t>(strip.Width()) * side);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = strip.Width();
    // Asking for top-down rows puts row y at offset y times width in argb, which the indexing
    // below relies on.
    info.bmiHeader.biHeight = -side;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, strip.Handle(), 0, side, argb.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // Integer division drops any partial square left over at the right end of the strip.
    std::vector<std::vector<COLORREF>> glyphs(strip.Width() / side);
    for (size_t glyph = 0; glyph < glyphs.size(); ++glyph)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // With width 96 and side 16, pixel x 3, y 1 of glyph 2 sits at 1 * 96 + 2 * 16 + 3
                // = 131.
                const std::uint32_t pixel = argb[static_cast<size_t>(y) * strip.Width() + glyph * side + x];
                // Over white, each premultiplied channel gains 255 minus alpha. A transparent
                // pixel (alpha 0, channels 0) becomes 255, and an opaque one keeps its channels.
                const std::uint32_t white = 255 - (pixel >> 24);  // premultiplied: white shows through
                // The DIB keeps blue in the lowest byte, while RGB puts red there, so the channels
                // are taken out and repacked in RGB's order.
                glyphs[glyph].push_back(RGB(((pixel >> 16) & 0xFF) + white, ((pixel >> 8) & 0xFF) + white,
                                            (pixel & 0xFF) + white));
            }
    return glyphs;
}

// The largest difference of a colour channel between two pictures of the same size.
int LargestDifference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    // Loops over a's size, so b must be at least as long. Only the red, green and blue bytes
    // (shifts 0, 8, 16) are compared. RGB(10,20,30) against RGB(12,20,25) gives 5.
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                                 static_cast<int>((b[i] >> shift) & 0xFF)));
    return largest;
}

// LB_GETITEMRECT fills the row's rectangle in the list's client coordinates. If the call fails,
// the rectangle stays all zero.
RECT ItemRect(const TCheckList& list, int index) {
    RECT rect{};
    SendMessageW(list.Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// LB_GETTOPINDEX gives the index of the first visible row, which the scrolling test compares.
int TopIndex(const TCheckList& list) { return static_cast<int>(SendMessageW(list.Handle(), LB_GETTOPINDEX, 0, 0)); }

TEST(CheckList, ItemsKeepCaptionStateAndEnabledAndChooseTheirGlyph) {
    TTopmostForm form;
    TCheckList list(form, {.Bounds = {10, 10, 200, 100}, .GlyphsId = IDB_STATE_GLYPHS});
    EXPECT_EQ(list.Add(L"Сервер"), 0);
    EXPECT_EQ(list.Add(L"Бухгалтерія & склад"), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Caption(1), L"Бухгалтерія & склад");
    EXPECT_EQ(list.State(0), csUnchecked);
    EXPECT_TRUE(list.ItemEnabled(0));
    // The row height is expected to be 20 pixels at 96 dpi, scaled by ScaleByDpi.
    EXPECT_EQ(ItemRect(list, 1).bottom - ItemRect(list, 1).top, ScaleByDpi(20)) << "the default item height";

    // The table says the glyph index is 0, 1, 2 for unchecked, checked and partially checked
    // enabled items. It adds 3 when the item is disabled.
    const struct {
        TCheckState State;
        bool Enabled;
        int Glyph;
    } cases[] = {
        {csUnchecked, true, 0}, {csChecked, true, 1}, {csPartiallyChecked, true, 2},
        {csUnchecked, false, 3}, {csChecked, false, 4}, {csPartiallyChecked, false, 5},
    };
    // Each case changes both properties of the same item in turn, so a value held over from the
    // case before would show up in the checks.
    for (const auto& c : cases) {
        list.SetState(1, c.State);
        list.SetItemEnabled(1, c.Enabled);
        EXPECT_EQ(list.State(1), c.State);
        EXPECT_EQ(list.ItemEnabled(1), c.Enabled);
        EXPECT_EQ(list.GlyphIndex(1), c.Glyph) << c.State << " " << c.Enabled;
    }
    // Item 0 was never changed, so it must still show glyph 0.
    EXPECT_EQ(list.GlyphIndex(0), 0) << "the other item keeps its own";

    // After Clear, indices start again from 0, and the reused index must not inherit item 1's old
    // state.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Add(L"Клієнт"), 0);
    EXPECT_EQ(list.State(0), csUnchecked) << "a new item starts anew";
}

TEST(CheckList, DisabledListIsDrawnWhiteWithEachItemsGlyphAndBlackCaption) {
    TTopmostForm form;
    // Each row is checked in three places: the glyph square at its left, a caption square beside
    // it, and a pixel near its right edge. The blank area below the rows is checked last.
    TCheckList list(form, {.Bounds = {10, 10, 240, 180}, .GlyphsId = IDB_STATE_GLYPHS, .ItemHeight = 24});
    const struct {
        TCheckState State;
        bool Enabled;
    } items[] = {{csUnchecked, true}, {csChecked, true}, {csPartiallyChecked, true},
                 {csUnchecked, false}, {csChecked, false}};
    for (const auto& item : items) {
        const int index = list.Add(L"Продукт");
        list.SetState(index, item.State);
        list.SetItemEnabled(index, item.Enabled);
    }
    // The whole list is disabled only after the items are set up. The checks below expect it to
    // look the same as an enabled list.
    list.SetEnabled(false);
    form.Repaint();

    const std::vector<std::vector<COLORREF>> glyphs = GlyphsOnWhite();
    // Six glyphs: three states, each enabled and disabled.
    ASSERT_EQ(glyphs.size(), 6u);
    // Without this guard, a strip of identical glyphs would let the screen comparison pass
    // whichever glyph was drawn.
    ASSERT_GT(LargestDifference(glyphs[0], glyphs[1]), 100) << "the tick and the cross look different";
    const int side = ScaleByDpi(16);
    for (int index = 0; index < list.Count(); ++index) {
        SCOPED_TRACE(index);
        const RECT row = ItemRect(list, index);
        EXPECT_EQ(row.bottom - row.top, ScaleByDpi(24));
        // Centres the glyph vertically. At 96 dpi a 24-pixel row and a 16-pixel glyph give top =
        // row.top + 4.
        const int top = row.top + (row.bottom - row.top - side) / 2;
        // The glyph is expected 2 pixels in from the row's left edge. A tolerance of 3 per channel
        // allows for rounding in the blending.
        EXPECT_LE(LargestDifference(ScreenSquare(list.Handle(), row.left + ScaleByDpi(2), top, side),
                                    glyphs[list.GlyphIndex(index)]),
                  3);
        // The caption is black on white, though the list and some items are disabled.
        const std::vector<COLORREF> caption =
            ScreenSquare(list.Handle(), row.left + side + ScaleByDpi(6), row.top + ScaleByDpi(2), ScaleByDpi(20));
        // The caption square must hold some pure black, and every pixel must have equal channels.
        // Smoothed black-on-white text passes, but any coloured tint fails.
        EXPECT_TRUE(std::ranges::count(caption, RGB(0, 0, 0)) > 0);
        EXPECT_TRUE(std::ranges::all_of(caption, [](COLORREF pixel) {
            return GetRValue(pixel) == GetGValue(pixel) && GetGValue(pixel) == GetBValue(pixel);
        })) << "no grey-text tint or selection colour";
        // A pixel 4 in from the right edge, on the row's top line, must be pure white, so no
        // highlight fills the row.
        EXPECT_EQ(ScreenSquare(list.Handle(), row.right - 4, row.top, 1).front(), RGB(255, 255, 255));
    }
    // Below the items the disabled list is white too.
    RECT client{};
    GetClientRect(list.Handle(), &client);
    // A pixel 3 above the bottom of the client area, halfway across, lies below every row.
    EXPECT_EQ(ScreenSquare(list.Handle(), client.right / 2, client.bottom - 3, 1).front(), RGB(255, 255, 255));
}

// 104 pixels high: five rows of 20 plus the frame, so five rows show at once.
TEST(CheckList, ScrollIntoViewBringsAnItemIntoTheVisibleRows) {
    TTopmostForm form;
    // Five rows of 20 pixels and the frame.
    TCheckList list(form, {.Bounds = {10, 10, 200, 104}, .GlyphsId = IDB_STATE_GLYPHS});
    for (int i = 0; i < 30; ++i) list.Add(L"Пункт " + std::to_wstring(i));
    // Disabling the list must not stop ScrollIntoView from scrolling it.
    list.SetEnabled(false);
    EXPECT_EQ(TopIndex(list), 0);
    list.ScrollIntoView(4);
    EXPECT_EQ(TopIndex(list), 0) << "already visible";
    list.ScrollIntoView(20);
    // With five visible rows, item 20 as the last row means the rows shown are 16 to 20.
    EXPECT_EQ(TopIndex(list), 16) << "the item becomes the last visible row";
    list.ScrollIntoView(18);
    // Item 18 already lies within rows 16 to 20, so the view stays put.
    EXPECT_EQ(TopIndex(list), 16);
    list.ScrollIntoView(3);
    // Item 3 lies above the view, so it becomes the top row.
    EXPECT_EQ(TopIndex(list), 3) << "the item becomes the first visible row";
}

// ---- The save-file dialog

class SaveDialogTest : public testing::Test {
protected:
    // Shows the dialog proposing "журнал.xml" in the test's folder; the driver gets the dialog.
    std::optional<std::wstring> Prompt(const std::function<void(HWND dialog)>& driver) {
        // chosen stays empty unless PromptForSaveFileName gives a name. The cancel test expects
        // exactly that empty result.
        std::optional<std::wstring> chosen;
        RunWithDriver(
            [&] {
                // DefaultExt is given without a dot. The filter pairs a description and a pattern
                // with "|".
                chosen = PromptForSaveFileName(FForm.Handle(), {.FileName = L"журнал.xml",
                                                                .InitialDir = FFolder.Path(),
                                                                .DefaultExt = L"xml",
                                                                .Filter = L"XML File (*.xml)|*.xml"});
            },
            driver);
        return chosen;
    }

    // The dialog can hold more than one Edit child, so the first visible one is taken as the name
    // field. If none is visible, the test records a failure and null is returned.
    static HWND NameField(HWND dialog) {
        for (const TWindowInfo& edit : ChildControls(dialog, L"Edit"))
            if (edit.Visible) return edit.Handle;
        ADD_FAILURE() << "no file name field";
        return nullptr;
    }
    static std::wstring Folder(HWND dialog) {
        wchar_t folder[MAX_PATH] = L"";
        // CDM_GETFOLDERPATH writes the dialog's current folder into the buffer, up to MAX_PATH
        // characters. The buffer starts empty, so a failed call yields an empty string.
        SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
        return folder;
    }
    static void Save(HWND dialog, const std::wstring& name) {
        // WM_SETTEXT replaces the whole field. OK then makes the dialog take that text as the
        // entered name.
        SendMessageW(NameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        ClickButton(GetDlgItem(dialog, IDOK));
    }

    // FForm owns the dialog. FFolder gives each test its own folder.
    TForm FForm{{.Caption = L"Owner", .ClientWidth = 200, .ClientHeight = 100}};
    TTempFolder FFolder;
};

TEST_F(SaveDialogTest, ProposesTheNameInTheFolderAndAddsTheDefaultExtension) {
    std::wstring proposed, folder;
    const auto chosen = Prompt([&](HWND dialog) {
        proposed = WindowText(NameField(dialog));
        folder = Folder(dialog);
        // A bare name is typed, so that the default extension has to be added.
        Save(dialog, L"звіт");
    });
    EXPECT_EQ(proposed, L"журнал.xml");
    EXPECT_TRUE(SameText(folder, FFolder.Path())) << testing::PrintToString(folder);
    ASSERT_TRUE(chosen);
    // "звіт" comes back as "звіт.xml" in the proposed folder because DefaultExt is added.
    EXPECT_TRUE(SameText(*chosen, FFolder / L"звіт.xml")) << testing::PrintToString(*chosen);
}

TEST_F(SaveDialogTest, CancelChoosesNothing) {
    // Cancelling yields an empty optional.
    EXPECT_FALSE(Prompt([](HWND dialog) { ClickButton(GetDlgItem(dialog, IDCANCEL)); }));
}

TEST_F(SaveDialogTest, AnExistingFileIsChosenOnlyWhenTheUserAgreesToReplaceIt) {
    WriteBytes(FFolder / L"old.xml", "old");
    // The same existing file is offered twice, answering No first and Yes second.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        const auto chosen = Prompt([&](HWND dialog) {
            // The replace question appears as a new top-level window on the dialog's thread.
            // Listing that thread's windows before saving lets the new one be told apart.
            const TWindowFilter ofTheDialog{.ThreadId = GetWindowThreadProcessId(dialog, nullptr)};
            const std::vector<HWND> before = FindTopLevelWindows(ofTheDialog);
            Save(dialog, L"old.xml");
            HWND question = nullptr;
            ASSERT_TRUE(WaitFor([&] {
                for (HWND window : FindTopLevelWindows(ofTheDialog))
                    if (std::ranges::find(before, window) == before.end()) question = window;
                return question != nullptr;
            })) << "no question before replacing the file";
            // IDNO and IDYES serve as the control IDs of the question's buttons.
            ClickButton(GetDlgItem(question, answer));
            // Yes lets the dialog close with the name, so the driver has nothing left to do.
            if (answer == IDYES) return;
            // The dialog stays for another name.
            ASSERT_TRUE(WaitFor([&] { return !IsWindow(question); }));
            EXPECT_TRUE(IsWindowVisible(dialog));
            ClickButton(GetDlgItem(dialog, IDCANCEL));
        });
        EXPECT_EQ(chosen.has_value(), answer == IDYES);
        if (chosen) {
            EXPECT_TRUE(SameText(*chosen, FFolder / L"old.xml")) << testing::PrintToString(*chosen);
        }
    }
    // After both rounds, the file still holds exactly what was written before.
    EXPECT_EQ(ReadBytes(FFolder / L"old.xml"), "old") << "the dialog only chooses; it writes nothing";
}

}  // namespace
