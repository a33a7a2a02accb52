// A frame with a caption around controls that belong together; the controls lie on the group box,
// show its parent's background and are enabled and disabled with it.
#pragma once

#include "gui/Container.h"

#include <string>

struct TGroupBoxParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    std::wstring Caption{};  // the frame's caption; may be empty
    bool Framed = true;      // false: neither frame nor caption, only the controls
};

class TGroupBox : public TContainer {
public:
    TGroupBox(TControl& parent, const TGroupBoxParams& params);

    HBRUSH ChildBackground(HDC dc, HWND painted) override;

protected:
    // A child of the system's BUTTON class in the message font, for the group's own items.
    HWND CreateButtonChild(const std::wstring& text, DWORD style);
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND FFrame = nullptr;
};
