// A collapsible group list: each group is a caption with a glyph and a text shown under the
// caption while the group is open. A click on a caption opens or closes its group. The groups
// stand one below the other and scroll when they are higher than the bar.
#pragma once

#include "gui/Container.h"

#include <string>
#include <vector>

class TBitmap;

struct TGroupBarParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    const TBitmap* Glyphs = nullptr;  // a strip of square glyphs (see TBitmap::DrawGlyph); the caller keeps it
    COLORREF CaptionColor = GetSysColor(COLOR_BTNSHADOW);  // the caption's background
    COLORREF BorderColor = GetSysColor(COLOR_BTNSHADOW);  // the frame around each group
    COLORREF CaptionTextColor = GetSysColor(COLOR_BTNTEXT);
};

struct TBarGroup {
    std::wstring Caption{};
    int Glyph = -1;  // index in the glyph strip; -1: none
    std::wstring Text{};  // broken into lines at words
    bool Opened = false;
};

class TGroupBar : public TContainer {
public:
    TGroupBar(TControl& parent, const TGroupBarParams& params);

    size_t GroupCount() const { return FGroups.size(); }
    const TBarGroup& Group(size_t index) const { return FGroups.at(index).Shown; }
    // Returns the new group's index.
    size_t Add(const TBarGroup& group);
    void SetGroup(size_t index, const TBarGroup& group);
    void Clear();

    // The height of a caption, in 96-DPI pixels.
    static constexpr int CaptionHeight = 22;
    // Where the group lies in the bar's client area with the groups scrolled to the top, in
    // device pixels: the caption alone when closed; when open, the caption height, the height of
    // the text and 10.
    RECT GroupRect(size_t index) const { return FGroups.at(index).Place; }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct TGroupLayout {
        TBarGroup Shown;
        RECT Place{};
    };

    void Layout();
    void UpdateScrollBar();
    void ScrollTo(int position);
    void Paint(HDC dc);
    void PaintGroup(HDC dc, const TGroupLayout& group, int offset) const;
    // The group whose caption is at the client point, or -1.
    int CaptionAt(POINT point) const;
    int TextHeight(HDC dc, const std::wstring& text, int width) const;

    const TBitmap* FGlyphs;
    COLORREF FCaptionColor, FBorderColor, FCaptionTextColor;
    std::vector<TGroupLayout> FGroups;
    int FContentHeight = 0;  // device pixels
    int FScrollTop = 0;
};
