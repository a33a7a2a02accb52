#include "gui/HyperlinkLabel.h"

THyperlinkLabel::THyperlinkLabel(TControl& parent, const THyperlinkLabelParams& params)
    : TLabel(parent, params, SS_NOTIFY) {
    if (params.Color == CLR_DEFAULT) SetColor(DefaultLinkColor);
}

void THyperlinkLabel::Click() {
    if (OnClick) OnClick();
}

void THyperlinkLabel::Command(WORD notifyCode) {
    if (notifyCode == STN_CLICKED) Click();
}

HCURSOR THyperlinkLabel::Cursor() const {
    return LoadCursorW(nullptr, IDC_HAND);
}
