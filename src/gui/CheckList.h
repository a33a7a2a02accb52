// A list of items, each with a check state (not ticked, ticked, partly ticked) and enabled or
// disabled on its own, drawn by the program from a strip of glyphs: an item shows the glyph of
// its check state, three further when the item is disabled. Items are drawn black on white
// whatever the state of the list, so a list disabled as a whole (one the user cannot change)
// still reads as a white list.
#pragma once

#include <string>
#include <vector>

#include "gui/Bitmap.h"
#include "gui/Control.h"

enum TCheckState { csUnchecked = 0, csChecked = 1, csPartiallyChecked = 2 };

struct TCheckListParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    int GlyphsId = 0;      // a bitmap resource of the program: square glyphs side by side; 0: none
    int ItemHeight = 20;   // 96-DPI pixels
};

class TCheckList : public TControl {
public:
    TCheckList(TControl& parent, const TCheckListParams& params);

    int Count() const { return static_cast<int>(FItems.size()); }
    // Appends an item, not ticked and enabled; returns its index.
    int Add(const std::wstring& caption);
    void Clear();
    std::wstring Caption(int index) const;

    TCheckState State(int index) const { return FItems.at(index).State; }
    void SetState(int index, TCheckState state);
    bool ItemEnabled(int index) const { return FItems.at(index).Enabled; }
    void SetItemEnabled(int index, bool enabled);
    // The glyph the item shows: its check state, plus 3 when it is disabled.
    int GlyphIndex(int index) const;
    // Scrolls the list, when needed, so that the item can be seen.
    void ScrollIntoView(int index);

    void DrawItem(const DRAWITEMSTRUCT& item) override;
    HBRUSH ControlColor(HDC dc) override;

private:
    struct TItem {
        TCheckState State = csUnchecked;
        bool Enabled = true;
    };
    void Redraw(int index);

    std::vector<TItem> FItems;
    TBitmap FGlyphs;
};
