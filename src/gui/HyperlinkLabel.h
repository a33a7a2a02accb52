// A label that acts as a link: drawn in the link colour, the hand pointer over it, a click event;
// a tab stop that Enter and Space press, with the focus drawn around its text.
#pragma once

#include "gui/Label.h"

// Color CLR_DEFAULT is DefaultLinkColor; Font.Underline gives the usual link look.
using THyperlinkLabelParams = TLabelParams;

// The usual link blue. Not the system's hot-track colour, which some systems set to a pale grey.
constexpr COLORREF DefaultLinkColor = RGB(0, 102, 204);

class THyperlinkLabel : public TLabel, public TClickable {
public:
    THyperlinkLabel(TControl& parent, const THyperlinkLabelParams& params);

    void Command(WORD notifyCode) override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;
    HCURSOR Cursor() const override;
};
