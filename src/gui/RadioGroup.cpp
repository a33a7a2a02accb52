/*
 * Radio buttons are BUTTON children of the group box and are laid out evenly inside its frame on
 * each resize. The checked state lives in the buttons themselves. FLastIndex remembers the
 * selection last seen, so a click that leaves it unchanged fires no OnClick.
 */
#include "gui/RadioGroup.h"

#include <algorithm>

namespace {

// Geometry in pixels at 96 DPI.
constexpr int kItemLeft = 8;
constexpr int kItemsTopUnderCaption = 18;
constexpr int kItemsTopWithoutCaption = 8;
constexpr int kItemsBottom = 6;
constexpr int kFramelessInset = 10;

}  // namespace

TRadioGroup::TRadioGroup(TControl& parent, const TRadioGroupParams& params)
    : TGroupBox(parent, {.Bounds = params.Bounds, .Align = params.Align, .Visible = params.Visible,
                         .Caption = params.Caption, .Framed = params.Framed}),
      FHasCaption(params.Framed && !params.Caption.empty()), FFramed(params.Framed) {
    SetItems(params.Items);
    SetItemIndex(params.ItemIndex);
}

void TRadioGroup::SetItems(const std::vector<std::wstring>& items) {
    for (HWND item : FItems) DestroyWindow(item);
    FItems.clear();
    for (std::size_t i = 0; i < items.size(); ++i)
        FItems.push_back(CreateButtonChild(items[i], BS_AUTORADIOBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0)));
    FLastIndex = -1;
    LayoutItems();
}

// The items share the height under the caption evenly, one below the other.
void TRadioGroup::LayoutItems() {
    // With no items there is nothing to place, and this return also avoids a division by zero
    // below.
    if (FItems.empty()) return;
    RECT client{};
    GetClientRect(Handle(), &client);
    const int left = ScaleByDpi(FFramed ? kItemLeft : kFramelessInset);
    const int top = ScaleByDpi(!FFramed ? kFramelessInset : FHasCaption ? kItemsTopUnderCaption : kItemsTopWithoutCaption);
    const int bottom = ScaleByDpi(FFramed ? kItemsBottom : kFramelessInset);
    const int itemHeight =
        std::max(0, static_cast<int>(client.bottom - top - bottom)) / static_cast<int>(FItems.size());
    for (std::size_t i = 0; i < FItems.size(); ++i)
        SetWindowPos(FItems[i], nullptr, left, top + static_cast<int>(i) * itemHeight, client.right - 2 * left,
                     itemHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TRadioGroup::ItemIndex() const {
    const auto checked = std::find_if(FItems.begin(), FItems.end(), [](HWND item) {
        return SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
    });
    return checked == FItems.end() ? -1 : static_cast<int>(checked - FItems.begin());
}

void TRadioGroup::SetItemIndex(int index) {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        SendMessageW(FItems[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    FLastIndex = ItemIndex();
}

LRESULT TRadioGroup::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && std::ranges::count(FItems, reinterpret_cast<HWND>(lParam))) {
            const int index = ItemIndex();
            // Clicking the item that is already selected also sends BN_CLICKED. Since it changes
            // nothing, no event fires.
            if (index != FLastIndex) {
                FLastIndex = index;
                if (OnClick) OnClick();
            }
            return 0;
        }
        break;
    case WM_SIZE:
        LayoutItems();
        break;
    }
    return TGroupBox::WndProc(message, wParam, lParam);
}
