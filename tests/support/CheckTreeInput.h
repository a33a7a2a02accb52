// The mouse on a check tree (the system's tree view with a box before each caption): where a
// node's box and caption lie, and clicks there as the mouse sends them.
#pragma once

#include <windows.h>
#include <commctrl.h>

// The rectangle of the node's caption, in the tree's client coordinates.
RECT TreeCaptionRect(HWND tree, HTREEITEM node);
// Where the node's box lies, found by the control's own hit test; the test fails without one.
RECT TreeBoxRect(HWND tree, HTREEITEM node);
// The middle of the node's box.
POINT TreeBoxPoint(HWND tree, HTREEITEM node);
// The middle of the node's caption.
POINT TreeCaptionPoint(HWND tree, HTREEITEM node);
// A press (WM_LBUTTONDOWN or WM_LBUTTONDBLCLK) and release at the point, then the messages they cause.
void ClickTree(HWND tree, POINT point, UINT press = WM_LBUTTONDOWN);
