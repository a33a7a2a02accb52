#include "gui/Form.h"

#include "gui/Application.h"
#include "gui/Button.h"

#include <algorithm>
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

// The character after the "&" that marks a caption's hot key ("&&" is a plain "&"); 0 without one.
wchar_t HotKeyOf(const std::wstring& caption) {
    for (std::size_t i = caption.find(L'&'); i != std::wstring::npos && i + 1 < caption.size();
         i = caption.find(L'&', i + 2))
        if (caption[i + 1] != L'&') return caption[i + 1];
    return 0;
}

wchar_t UpperCase(wchar_t character) {
    CharUpperBuffW(&character, 1);
    return character;
}

// Buttons that draw their caption with its hot key underlined: push buttons, check boxes, radio
// buttons. Owner-drawn ones (links, tool buttons) show an "&" as it stands.
bool ShowsHotKey(HWND window) {
    if (!(SendMessageW(window, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) return false;
    const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
    return type != BS_OWNERDRAW && type != BS_GROUPBOX;
}

struct THotKeySearch {
    wchar_t Key;  // upper case
    HWND Found = nullptr;
};

BOOL CALLBACK FindHotKeyButton(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<THotKeySearch*>(data);
    if (!CanFocusWindow(window) || !ShowsHotKey(window)) return TRUE;
    const wchar_t hotKey = HotKeyOf(TextOfWindow(window));
    if (hotKey == 0 || UpperCase(hotKey) != search.Key) return TRUE;
    search.Found = window;
    return FALSE;
}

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
    CreateContainer(kFormClass, FormStyle(params.Border), FormExStyle(params.Border), params.Owner,
                    TControlParams{.Visible = false}, params.Caption);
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

void TForm::CenterOnWindow(HWND window) {
    RECT frame{}, over{};
    GetWindowRect(Handle(), &frame);
    GetWindowRect(window, &over);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    const auto fit = [](int centred, int low, int high) { return std::max(low, std::min(centred, high)); };
    const int left = fit((over.left + over.right - width) / 2, area.left, area.right - width);
    const int top = fit((over.top + over.bottom - height) / 2, area.top, area.bottom - height);
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetDefaultButton(TButton* button) {
    if (FDefaultButton) FDefaultButton->SetDefault(false);
    FDefaultButton = button;
    if (FDefaultButton) FDefaultButton->SetDefault(true);
}

void TForm::Show() {
    ShowWindow(Handle(), SW_SHOW);
    Update();
}

int TForm::ShowModal() {
    FModalResult = mrNone;
    // The control that had the focus gets it back when the form is gone.
    const HWND focusBefore = GetFocus();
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
            DispatchWithPreview(msg);
        }
    }
    if (FModalResult == mrNone) FModalResult = mrCancel;
    if (Handle()) ShowWindow(Handle(), SW_HIDE);
    if (focusBefore && CanFocusWindow(focusBefore)) ::SetFocus(focusBefore);
    return FModalResult;
}

void TForm::FocusActiveControl() {
    if (FActiveControl && FActiveControl->CanFocus())
        FActiveControl->SetFocus();
    else if (HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE); first && CanFocusWindow(first))
        ::SetFocus(first);
    else
        SetFocus();  // no control can take it: the form's own keys still work
}

void TForm::EnsureFocus() {
    if (GetActiveWindow() != Handle()) return;  // never takes the activation from another window
    const HWND focused = GetFocus();
    if (focused && IsChild(Handle(), focused) && CanFocusWindow(focused)) return;
    FocusActiveControl();
}

bool TForm::KeyDown(WORD key, TShiftState shift) {
    switch (key) {
    case VK_ESCAPE:
        CancelRequested();
        return true;
    case VK_RETURN:
        return PressWithEnter();
    default:
        return false;
    }
}

bool TForm::PressHotKey(wchar_t character) {
    THotKeySearch search{UpperCase(character)};
    EnumChildWindows(Handle(), &FindHotKeyButton, reinterpret_cast<LPARAM>(&search));
    if (!search.Found) return false;
    SendMessageW(search.Found, BM_CLICK, 0, 0);
    return true;
}

bool TForm::PressWithEnter() {
    TControl* focused = FromHandle(GetFocus());
    if (auto* button = dynamic_cast<TClickable*>(focused); button && focused->CanFocus()) {
        button->Click();
        return true;
    }
    if (FDefaultButton && FDefaultButton->CanFocus()) {
        FDefaultButton->Click();
        return true;
    }
    return false;
}

void TForm::CancelRequested() {
    if (FCancelButton)
        FCancelButton->Click();
    else
        SetModalResult(mrCancel);
}

namespace {

// Asks a form to run the first of its posted calls.
constexpr UINT WM_POSTED_CALL = WM_APP + 1;

}  // namespace

void TForm::PostCall(std::function<void()> work) {
    FPostedCalls.push_back(std::move(work));
    PostMessageW(Handle(), WM_POSTED_CALL, 0, 0);
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_POSTED_CALL: {
        const std::function<void()> work = std::move(FPostedCalls.front());
        FPostedCalls.pop_front();
        work();
        return 0;
    }
    case WM_CLOSE:
        CancelRequested();
        return 0;
    case WM_ACTIVATE:
        // The system would put the focus on the form itself, where no key reaches a control.
        if (LOWORD(wParam) == WA_INACTIVE) break;
        EnsureFocus();
        return 0;
    }
    return TContainer::WndProc(message, wParam, lParam);
}

namespace {

// The form first, then the focused control; a key the focused control wants goes to it alone.
bool PreviewKey(TForm& form, const MSG& msg) {
    const auto key = static_cast<WORD>(msg.wParam);
    const TShiftState shift = CurrentShiftState();
    TControl* focused = TControl::FromHandle(msg.hwnd);
    if (focused == &form) focused = nullptr;
    if (focused && focused->WantsKey(key)) return focused->KeyDown(key, shift);
    if (form.KeyDown(key, shift)) return true;
    return focused && focused->KeyDown(key, shift);
}

}  // namespace

bool PreTranslateMessage(MSG& msg) {
    if (!msg.hwnd) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    auto* form = dynamic_cast<TForm*>(TControl::FromHandle(root));
    if (!form) return false;
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && msg.hwnd != root && !CanFocusWindow(msg.hwnd)) {
        // A key for a control the user cannot see (the focus stayed behind in a hidden panel):
        // dropped, and the focus moves to where the next key can work.
        form->EnsureFocus();
        return true;
    }
    // Key handlers run here, outside any window procedure; nothing they throw leaves the loop.
    try {
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && PreviewKey(*form, msg)) return true;
        // Hot keys are the form's own: the system's dialog manager misses Cyrillic ones on some
        // systems, as its case comparison knows only Latin letters there.
        if (msg.message == WM_SYSCHAR) return form->PressHotKey(static_cast<wchar_t>(msg.wParam));
    } catch (...) {
        Application().HandleException();
        return true;
    }
    return IsDialogMessageW(root, &msg) != FALSE;
}

void DispatchWithPreview(MSG& msg) {
    if (!PreTranslateMessage(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
