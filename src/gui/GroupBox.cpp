#include "gui/GroupBox.h"

TGroupBox::TGroupBox(TControl& parent, const TGroupBoxParams& params) {
    // No clipping of children: the frame is drawn over this window's background, around them.
    CreateContainer(L"NorvikGroupBox", WS_CHILD, WS_EX_CONTROLPARENT, parent.Handle(), params, {});
    if (params.Framed) FFrame = CreateButtonChild(params.Caption, BS_GROUPBOX | WS_GROUP | WS_CLIPSIBLINGS);
    RECT client{};
    GetClientRect(Handle(), &client);
    if (FFrame) SetWindowPos(FFrame, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND TGroupBox::CreateButtonChild(const std::wstring& text, DWORD style) {
    HWND child = CreateWindowExW(0, L"BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, Handle(),
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
    return child;
}

// The group shows what lies beneath it, so its controls do too.
HBRUSH TGroupBox::ChildBackground(HDC dc, HWND painted) {
    if (TContainer* parent = ParentContainer()) return parent->ChildBackground(dc, painted);
    return TContainer::ChildBackground(dc, painted);
}

LRESULT TGroupBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PARENTNOTIFY:
        // The frame stays under every control created on the group, and clipped by them it never
        // paints over them.
        if (FFrame && LOWORD(wParam) == WM_CREATE)
            SetWindowPos(FFrame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    case WM_ENABLE:
        // A disabled window's children take no input, but only a disabled control looks it.
        for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            EnableWindow(child, static_cast<BOOL>(wParam));
        break;
    case WM_SIZE:
        if (FFrame)
            SetWindowPos(FFrame, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    return TContainer::WndProc(message, wParam, lParam);
}
