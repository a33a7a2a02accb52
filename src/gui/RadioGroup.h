// A framed group of radio buttons with a caption: one item selected at a time, and an event when
// the user selects another.
#pragma once

#include "gui/Container.h"

#include <functional>
#include <vector>

struct TRadioGroupParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    std::wstring Caption{};  // the frame's caption; may be empty
    std::vector<std::wstring> Items{};
    int ItemIndex = -1;  // -1: none selected
};

class TRadioGroup : public TContainer {
public:
    TRadioGroup(TControl& parent, const TRadioGroupParams& params);

    // The selected item, or -1 when none is.
    int ItemIndex() const;
    // Selects the item (-1: none) without firing OnClick.
    void SetItemIndex(int index);

    // The user has selected another item.
    std::function<void()> OnClick;

    HBRUSH ChildBackground(HDC dc, HWND painted) override;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND CreateChild(const std::wstring& text, DWORD style);
    void LayoutItems();

    bool FHasCaption;
    HWND FFrame = nullptr;
    std::vector<HWND> FItems;
    int FLastIndex = -1;  // what the user last saw selected
};
