// A label that acts as a link: drawn in the link colour, the hand pointer over it, and a click
// event.
#pragma once

#include "gui/Label.h"

#include <functional>

// Color CLR_DEFAULT is DefaultLinkColor; Font.Underline gives the usual link look.
using THyperlinkLabelParams = TLabelParams;

// The usual link blue. Not the system's hot-track colour, which some systems set to a pale grey.
constexpr COLORREF DefaultLinkColor = RGB(0, 102, 204);

class THyperlinkLabel : public TLabel {
public:
    THyperlinkLabel(TControl& parent, const THyperlinkLabelParams& params);

    void Click();

    std::function<void()> OnClick;

    void Command(WORD notifyCode) override;
    HCURSOR Cursor() const override;
};
