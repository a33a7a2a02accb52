#include "CheckTreeInput.h"

#include <gtest/gtest.h>

#include "util/Processes.h"

#include <cstring>

RECT TreeCaptionRect(HWND tree, HTREEITEM node) {
    RECT text{};
    std::memcpy(&text, &node, sizeof(node));  // how the control is told which node
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
    return text;
}

POINT TreeBoxPoint(HWND tree, HTREEITEM node) {
    const RECT text = TreeCaptionRect(tree, node);
    const int y = (text.top + text.bottom) / 2;
    for (int x = 0; x < text.left; ++x) {
        TVHITTESTINFO hit{};
        hit.pt = {x, y};
        SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.hItem == node && (hit.flags & TVHT_ONITEMSTATEICON)) return hit.pt;
    }
    ADD_FAILURE() << "the node has no box";
    return {};
}

POINT TreeCaptionPoint(HWND tree, HTREEITEM node) {
    const RECT text = TreeCaptionRect(tree, node);
    return {(text.left + text.right) / 2, (text.top + text.bottom) / 2};
}

void ClickTree(HWND tree, POINT point, UINT press) {
    PostMessageW(tree, press, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PostMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    ProcessMessages();
}
