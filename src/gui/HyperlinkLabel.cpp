#include "gui/HyperlinkLabel.h"

// An owner-drawn button: it takes the focus, Space presses it and it reports its focus to DrawItem.
THyperlinkLabel::THyperlinkLabel(TControl& parent, const THyperlinkLabelParams& params)
    : TLabel(parent, params, L"BUTTON", WS_TABSTOP | BS_OWNERDRAW) {
    if (params.Color == CLR_DEFAULT) SetColor(DefaultLinkColor);
}

void THyperlinkLabel::Command(WORD notifyCode) {
    if (notifyCode == BN_CLICKED && CanFocus()) Click();
}

void THyperlinkLabel::DrawItem(const DRAWITEMSTRUCT& item) {
    TLabel::DrawItem(item);
    if (!(item.itemState & ODS_FOCUS) || (item.itemState & ODS_NOFOCUSRECT)) return;
    RECT focus = TextExtent(item.hDC, item.rcItem);
    InflateRect(&focus, 1, 1);
    IntersectRect(&focus, &focus, &item.rcItem);
    DrawFocusRect(item.hDC, &focus);
}

HCURSOR THyperlinkLabel::Cursor() const {
    return LoadCursorW(nullptr, IDC_HAND);
}
