// A plain area that holds controls, usually aligned along an edge of its form; in the system's
// dialog colour or in a colour of its own, which its controls take as their background.
#pragma once

#include "gui/Container.h"
#include "util/UniqueHandle.h"

class TPanel : public TContainer {
public:
    TPanel(TControl& parent, const TControlParams& params);

    void SetColor(COLORREF color);

    HBRUSH ChildBackground(HDC dc, HWND painted) override;

private:
    COLORREF FColor = 0;
    TUniqueGdiObject<HBRUSH> FBrush;  // empty: the system's dialog colour
};
