/*
 * Finds a node's caption rectangle with the control's own TVM_GETITEMRECT and its box by probing
 * the control's hit test pixel by pixel, then takes the middles of these rectangles as points that
 * ClickTree posts as mouse messages.
 */
#include "CheckTreeInput.h"

#include <gtest/gtest.h>

#include "util/Processes.h"

#include <cstring>

RECT TreeCaptionRect(HWND tree, HTREEITEM node) {
    RECT text{};
    // TVM_GETITEMRECT reads the node handle from the start of the RECT it is given and overwrites
    // that RECT with the result; TRUE asks for the text part only.
    std::memcpy(&text, &node, sizeof(node));  // how the control is told which node
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
    return text;
}

RECT TreeBoxRect(HWND tree, HTREEITEM node) {
    const RECT text = TreeCaptionRect(tree, node);
    RECT box{-1, text.top, -1, text.bottom};
    // Scans each x left of the caption along the row's middle; the box runs from the first x the
    // control reports as this node's state icon to one past the last, so hits at x 3 to 14 give
    // left 3 and right 15.
    for (int x = 0; x < text.left; ++x) {
        TVHITTESTINFO hit{};
        hit.pt = {x, (text.top + text.bottom) / 2};
        SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.hItem != node || !(hit.flags & TVHT_ONITEMSTATEICON)) continue;
        if (box.left < 0) box.left = x;
        box.right = x + 1;
    }
    if (box.left < 0) ADD_FAILURE() << "the node has no box";
    return box;
}

POINT TreeBoxPoint(HWND tree, HTREEITEM node) {
    const RECT box = TreeBoxRect(tree, node);
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

POINT TreeCaptionPoint(HWND tree, HTREEITEM node) {
    const RECT text = TreeCaptionRect(tree, node);
    return {(text.left + text.right) / 2, (text.top + text.bottom) / 2};
}

void ClickTree(HWND tree, POINT point, UINT press) {
    // Posted, not sent: the press and the release wait in the queue in order, and ProcessMessages
    // lets the control handle them and whatever they cause.
    PostMessageW(tree, press, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PostMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    ProcessMessages();
}
