/*
 * A bar that resizes one control by dragging. A press records the pointer's position and that
 * control's height, and captures the mouse. Each move sets a new height within the limits and
 * realigns the parent. Release ends the drag.
 */
#include "gui/Splitter.h"

#include <windowsx.h>

#include <algorithm>

#include "util/Exceptions.h"

TSplitter::TSplitter(TControl& parent, const TSplitterParams& params)
    : FResized(params.Resized), FMinResizedHeight(params.MinResizedHeight), FMinRestHeight(params.MinRestHeight) {
    Assert(FResized != nullptr, L"TSplitter: no control to resize");
    CreateContainer(L"NorvikSplitter", WS_CHILD, 0, parent.Handle(), params, {});
}

int TSplitter::ParentY(LPARAM point) const {
    POINT position{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    // Converted to the parent's coordinates, which do not shift as the bar itself moves during the
    // drag.
    MapWindowPoints(Handle(), GetParent(Handle()), &position, 1);
    return position.y;
}

void TSplitter::Drag(int parentY) {
    RECT parent{}, resized{}, bar{};
    GetClientRect(GetParent(Handle()), &parent);
    GetWindowRect(FResized->Handle(), &resized);
    MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&resized), 2);
    GetClientRect(Handle(), &bar);
    const int highest = static_cast<int>(parent.bottom - resized.top - bar.bottom) - ScaleByDpi(FMinRestHeight);
    // Example at 96 DPI: parent 400 high, control top 50, bar 5 high, MinRestHeight 100 gives at
    // most 245. std::max keeps the upper bound at or above the lower one, as std::clamp requires.
    const int height = std::clamp(FHeightAtGrab + parentY - FGrabY, ScaleByDpi(FMinResizedHeight),
                                  std::max(highest, ScaleByDpi(FMinResizedHeight)));
    SetWindowPos(FResized->Handle(), nullptr, 0, 0, resized.right - resized.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (TContainer* container = ParentContainer()) container->AlignControls();
}

LRESULT TSplitter::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        RECT resized{};
        GetWindowRect(FResized->Handle(), &resized);
        FGrabY = ParentY(lParam);
        FHeightAtGrab = resized.bottom - resized.top;
        // The capture keeps mouse moves reaching the bar even when the pointer leaves it.
        SetCapture(Handle());
        return 0;
    }
    case WM_MOUSEMOVE:
        if (GetCapture() == Handle()) Drag(ParentY(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == Handle()) ReleaseCapture();
        return 0;
    }
    return TContainer::WndProc(message, wParam, lParam);
}
