// A framed group of radio buttons with a caption: one item selected at a time, and an event when
// the user selects another.
#pragma once

#include "gui/GroupBox.h"

#include <functional>
#include <vector>

struct TRadioGroupParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    std::wstring Caption{};  // the frame's caption; may be empty
    std::vector<std::wstring> Items{};
    int ItemIndex = -1;  // -1: none selected
    bool Framed = true;  // false: no frame, the items inset evenly from every edge
};

class TRadioGroup : public TGroupBox {
public:
    TRadioGroup(TControl& parent, const TRadioGroupParams& params);

    // The selected item, or -1 when none is.
    int ItemIndex() const;
    // Selects the item (-1: none) without firing OnClick.
    void SetItemIndex(int index);
    // Replaces the items; none is selected then.
    void SetItems(const std::vector<std::wstring>& items);
    int ItemCount() const { return static_cast<int>(FItems.size()); }

    // The user has selected another item.
    std::function<void()> OnClick;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LayoutItems();

    bool FHasCaption;
    bool FFramed;
    std::vector<HWND> FItems;
    int FLastIndex = -1;  // what the user last saw selected
};
