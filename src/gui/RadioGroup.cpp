#include "gui/RadioGroup.h"

#include <algorithm>

namespace {

// Geometry in pixels at 96 DPI.
constexpr int kItemLeft = 8;
constexpr int kItemsTopUnderCaption = 18;
constexpr int kItemsTopWithoutCaption = 8;
constexpr int kItemsBottom = 6;

}  // namespace

TRadioGroup::TRadioGroup(TControl& parent, const TRadioGroupParams& params)
    : FHasCaption(!params.Caption.empty()) {
    // No clipping of children: the frame is drawn over this window's background, around the items.
    CreateContainer(L"NorvikRadioGroup", WS_CHILD, WS_EX_CONTROLPARENT, parent.Handle(), params, {});
    for (std::size_t i = 0; i < params.Items.size(); ++i)
        FItems.push_back(CreateChild(params.Items[i], BS_AUTORADIOBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0)));
    // Created last, it lies under the items, and clipped by them it never paints over them.
    FFrame = CreateChild(params.Caption, BS_GROUPBOX | WS_GROUP | WS_CLIPSIBLINGS);
    LayoutItems();
    SetItemIndex(params.ItemIndex);
}

HWND TRadioGroup::CreateChild(const std::wstring& text, DWORD style) {
    HWND child = CreateWindowExW(0, L"BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, Handle(),
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
    return child;
}

// The items share the height under the caption evenly, one below the other.
void TRadioGroup::LayoutItems() {
    RECT client{};
    GetClientRect(Handle(), &client);
    SetWindowPos(FFrame, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    if (FItems.empty()) return;
    const int top = ScaleByDpi(FHasCaption ? kItemsTopUnderCaption : kItemsTopWithoutCaption);
    const int left = ScaleByDpi(kItemLeft);
    const int itemHeight = std::max(0, static_cast<int>(client.bottom - top - ScaleByDpi(kItemsBottom))) /
                           static_cast<int>(FItems.size());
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

// The group shows what lies beneath it, so its items do too.
HBRUSH TRadioGroup::ChildBackground(HDC dc, HWND painted) {
    if (TContainer* parent = ParentContainer()) return parent->ChildBackground(dc, painted);
    return TContainer::ChildBackground(dc, painted);
}

LRESULT TRadioGroup::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && std::ranges::count(FItems, reinterpret_cast<HWND>(lParam))) {
            const int index = ItemIndex();
            if (index != FLastIndex) {
                FLastIndex = index;
                if (OnClick) OnClick();
            }
            return 0;
        }
        break;
    case WM_SIZE:
        if (FFrame) LayoutItems();  // not while the window itself is being created
        break;
    }
    return TContainer::WndProc(message, wParam, lParam);
}
