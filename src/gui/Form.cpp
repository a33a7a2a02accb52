#include "gui/Form.h"

#include "gui/Button.h"

#include <vector>

namespace {

constexpr wchar_t kFormClass[] = L"NorvikForm";

// Disables the other enabled top-level windows of the calling thread for its lifetime.
class TThreadWindowsDisabler {
public:
    explicit TThreadWindowsDisabler(HWND keep) : FKeep(keep) {
        EnumThreadWindows(GetCurrentThreadId(), &TThreadWindowsDisabler::Disable, reinterpret_cast<LPARAM>(this));
    }
    ~TThreadWindowsDisabler() {
        for (HWND window : FDisabled) EnableWindow(window, TRUE);
    }
    TThreadWindowsDisabler(const TThreadWindowsDisabler&) = delete;
    TThreadWindowsDisabler& operator=(const TThreadWindowsDisabler&) = delete;

private:
    static BOOL CALLBACK Disable(HWND window, LPARAM self) {
        auto* disabler = reinterpret_cast<TThreadWindowsDisabler*>(self);
        if (window != disabler->FKeep && IsWindowVisible(window) && IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            disabler->FDisabled.push_back(window);
        }
        return TRUE;
    }

    HWND FKeep;
    std::vector<HWND> FDisabled;
};

DWORD FormStyle(TFormBorder border) {
    switch (border) {
    case fbSizeable: return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    case fbToolWindow: return WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    default: return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    }
}

DWORD FormExStyle(TFormBorder border) {
    switch (border) {
    case fbDialog: return WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
    case fbToolWindow: return WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW;
    default: return WS_EX_CONTROLPARENT;
    }
}

}  // namespace

TForm::TForm(const TFormParams& params) {
    CreateContainer(kFormClass, FormStyle(params.Border), FormExStyle(params.Border), params.Owner, {},
                    params.Caption);
    SetClientSize(params.ClientWidth, params.ClientHeight);
}

void TForm::SetClientSize(int width, int height) {
    RECT frame{0, 0, ScaleByDpi(width), ScaleByDpi(height)};
    AdjustWindowRectEx(&frame, GetWindowLongW(Handle(), GWL_STYLE), FALSE, GetWindowLongW(Handle(), GWL_EXSTYLE));
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::CenterOnScreen() {
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetDefaultButton(TButton* button) {
    if (FDefaultButton) FDefaultButton->SetDefault(false);
    FDefaultButton = button;
    if (FDefaultButton) FDefaultButton->SetDefault(true);
}

int TForm::ShowModal() {
    FModalResult = mrNone;
    {
        // Re-enabled before the form is hidden, so that the activation goes back to them.
        TThreadWindowsDisabler disabled(Handle());
        ShowWindow(Handle(), SW_SHOW);
        SetForegroundWindow(Handle());
        FocusActiveControl();
        MSG msg;
        while (Handle() && FModalResult == mrNone) {
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got <= 0) {
                // The thread is quitting: end this loop and leave the quit for the outer one.
                if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!PreTranslateMessage(msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    if (FModalResult == mrNone) FModalResult = mrCancel;
    if (Handle()) ShowWindow(Handle(), SW_HIDE);
    return FModalResult;
}

void TForm::FocusActiveControl() {
    if (FActiveControl) {
        FActiveControl->SetFocus();
    } else if (HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE)) {
        ::SetFocus(first);
    }
}

bool TForm::KeyDown(WORD key, TShiftState shift) {
    switch (key) {
    case VK_ESCAPE:
        CancelRequested();
        return true;
    case VK_RETURN:
        if (auto* focused = dynamic_cast<TButton*>(FromHandle(GetFocus()))) {
            focused->Click();
            return true;
        }
        if (FDefaultButton) {
            FDefaultButton->Click();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TForm::CancelRequested() {
    if (FCancelButton)
        FCancelButton->Click();
    else
        SetModalResult(mrCancel);
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        CancelRequested();
        return 0;
    }
    return TContainer::WndProc(message, wParam, lParam);
}

bool PreTranslateMessage(MSG& msg) {
    if (!msg.hwnd) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    auto* form = dynamic_cast<TForm*>(TControl::FromHandle(root));
    if (!form) return false;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        const auto key = static_cast<WORD>(msg.wParam);
        const TShiftState shift = CurrentShiftState();
        if (form->KeyDown(key, shift)) return true;
        TControl* focused = TControl::FromHandle(msg.hwnd);
        if (focused && focused != form && focused->KeyDown(key, shift)) return true;
    }
    return IsDialogMessageW(root, &msg) != FALSE;
}
