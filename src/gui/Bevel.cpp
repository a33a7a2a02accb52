/*
 * Creates an owner-drawn static child and paints it as the parent's background, with one etched
 * line across its top.
 */
#include "gui/Bevel.h"

TBevel::TBevel(TControl& parent, const TControlParams& params) {
    CreateHandle(L"STATIC", WS_CHILD | SS_OWNERDRAW, 0, parent.Handle(), params, {});
}

void TBevel::DrawItem(const DRAWITEMSTRUCT& item) {
    FillRect(item.hDC, &item.rcItem, ParentBackground(item.hDC));
    RECT line = item.rcItem;
    DrawEdge(item.hDC, &line, EDGE_ETCHED, BF_TOP);
}
