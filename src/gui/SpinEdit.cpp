#include "gui/SpinEdit.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "gui/Edit.h"
#include "util/Exceptions.h"

namespace {

// The number the text spells in decimal digits, at most INT_MAX; none for an empty text or one
// with anything but digits.
std::optional<int> ParseDigits(const std::wstring& text) {
    if (text.empty()) return std::nullopt;
    long long number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        number = std::min<long long>(number * 10 + (c - L'0'), INT_MAX);
    }
    return static_cast<int>(number);
}

}  // namespace

TSpinEdit::TSpinEdit(TControl& parent, const TSpinEditParams& params)
    : FMin(params.Min), FMax(params.Max), FAllowBlank(params.AllowBlank) {
    Assert(0 <= FMin && FMin <= FMax);
    CreateContainer(L"NorvikSpinEdit", WS_CHILD, WS_EX_CONTROLPARENT, parent.Handle(), params, {});
    FEdit = std::make_unique<TEdit>(
        *this, TEditParams{.Bounds = {0, 0, params.Bounds.Width, params.Bounds.Height}, .NumbersOnly = true});
    FEdit->OnExit = [this] { Normalize(); };
    // The arrows sit at the box's right edge and take that width from it. The box's text is
    // ours: the control only reports each step (UDN_DELTAPOS), and we apply it.
    const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&classes);  // registers the window class on first use
    FUpDown = CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                              0, 0, 0, 0, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!FUpDown) RaiseLastOSError(L"CreateWindowEx " UPDOWN_CLASSW);
    SendMessageW(FUpDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(FEdit->Handle()), 0);
    SendMessageW(FUpDown, UDM_SETRANGE32, FMin, FMax);
    SetValue(params.Value);
}

TSpinEdit::~TSpinEdit() = default;

int TSpinEdit::Value() const {
    const std::optional<int> typed = ParseDigits(FEdit->Text());
    if (!typed) return FAllowBlank ? 0 : FMin;
    return std::clamp(*typed, FMin, FMax);
}

void TSpinEdit::SetValue(int value) {
    value = std::clamp(value, FMin, FMax);
    FEdit->SetText(std::to_wstring(value));
    SendMessageW(FUpDown, UDM_SETPOS32, 0, value);
}

void TSpinEdit::Normalize() {
    if (FAllowBlank && FEdit->Text().empty()) return;
    if (FEdit->Text() != std::to_wstring(Value())) SetValue(Value());
}

LRESULT TSpinEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The text and the arrows look disabled with the box, not only take no input.
    if (message == WM_ENABLE) {
        EnableWindow(FEdit->Handle(), static_cast<BOOL>(wParam));
        EnableWindow(FUpDown, static_cast<BOOL>(wParam));
    }
    if (message == WM_NOTIFY) {
        const auto& step = *reinterpret_cast<const NMUPDOWN*>(lParam);
        if (step.hdr.hwndFrom == FUpDown && step.hdr.code == UDN_DELTAPOS) {
            SetValue(static_cast<int>(std::clamp<long long>(static_cast<long long>(Value()) + step.iDelta, FMin, FMax)));
            return TRUE;  // the control keeps its own position: SetValue has set it
        }
    }
    return TContainer::WndProc(message, wParam, lParam);
}
