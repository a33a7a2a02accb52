// A bar under a top-aligned control that the mouse drags up and down to change that control's
// height, live, within limits; the controls aligned below it follow.
#pragma once

#include "gui/Container.h"

struct TSplitterParams {
    TBounds Bounds{};
    TAlign Align = alTop;
    bool Visible = true;
    TControl* Resized = nullptr;  // the top-aligned control right above the bar
    int MinResizedHeight = 0;     // 96-DPI pixels
    int MinRestHeight = 0;        // 96-DPI pixels left below the bar
};

class TSplitter : public TContainer {
public:
    TSplitter(TControl& parent, const TSplitterParams& params);

    HCURSOR Cursor() const override { return LoadCursorW(nullptr, IDC_SIZENS); }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The vertical position of a point of the bar's client area in its parent's.
    int ParentY(LPARAM point) const;
    void Drag(int parentY);

    TControl* FResized;
    int FMinResizedHeight, FMinRestHeight;
    int FGrabY = 0;             // where the drag started, in the parent's client area
    int FHeightAtGrab = 0;      // device pixels
};
