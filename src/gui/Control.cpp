/*
 * Binds each control object to its window through a window property, and creates windows from
 * 96-DPI geometry scaled to the screen, with the shared message font. It also holds the free
 * helpers the controls share: DPI scaling, buffered painting, scroll requests, focus checks and
 * window text. The screen DPI and the message font are each worked out once, on first use, and
 * kept for the process.
 */
#include "gui/Control.h"

#include "util/Exceptions.h"
#include "gui/Container.h"
#include "util/UniqueHandle.h"

namespace {

constexpr wchar_t kControlProperty[] = L"Norvik.Control";

int ScreenDpi() {
    // Read once; a zero or negative reading counts as 96, so scaling leaves sizes as given.
    static const int dpi = [] {
        const int value = GetDeviceCaps(TWindowDC(nullptr).Get(), LOGPIXELSY);
        return value > 0 ? value : DefaultScreenDpi;
    }();
    return dpi;
}

class TMessageFont {
public:
    TMessageFont() {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        // When the metrics or the font cannot be had, Handle falls back to the stock GUI font.
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            FFont.Reset(CreateFontIndirectW(&metrics.lfMessageFont));
    }
    HFONT Handle() const { return FFont ? FFont.Get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

private:
    TUniqueGdiObject<HFONT> FFont;
};

}  // namespace

TShiftState CurrentShiftState() {
    TShiftState shift = 0;
    // GetKeyState is negative while the key is down, as of the message being processed rather than
    // the physical keyboard.
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    return shift;
}

int ScaleByDpi(int pixels) {
    // MulDiv rounds to nearest: at 144 DPI, 10 gives 15 and 19 gives 29.
    return MulDiv(pixels, ScreenDpi(), DefaultScreenDpi);
}

int UnscaleByDpi(int pixels) {
    // Ceiling division: 31 screen pixels at 144 DPI are 20.67, taken as 21.
    return (pixels * DefaultScreenDpi + ScreenDpi() - 1) / ScreenDpi();
}

HFONT MessageFont() {
    static const TMessageFont font;
    return font.Handle();
}

void PaintBuffered(HWND window, const std::function<void(HDC dc, const RECT& client)>& paint) {
    const TPaintDC dc(window);
    RECT client{};
    GetClientRect(window, &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    const TUniqueDC buffer(CreateCompatibleDC(dc.Get()));
    const TUniqueGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc.Get(), client.right, client.bottom));
    // Declared in this order so they are released in reverse: the bitmap is deselected, then
    // deleted, then the memory DC.
    const TObjectSelection selection(buffer.Get(), bitmap.Get());
    paint(buffer.Get(), client);
    BitBlt(dc.Get(), 0, 0, client.right, client.bottom, buffer.Get(), 0, 0, SRCCOPY);
}

int VerticalScrollRequest(HWND window, WPARAM request, int position, int line, int page, int last) {
    switch (LOWORD(request)) {
    // Results are not clamped to 0..last.
    case SB_LINEUP: return position - line;
    case SB_LINEDOWN: return position + line;
    case SB_PAGEUP: return position - page;
    case SB_PAGEDOWN: return position + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return last;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // The thumb position is read from the scroll bar because the request's high word holds
        // only 16 bits.
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(window, SB_VERT, &info);
        return info.nTrackPos;
    }
    default: return position;
    }
}

bool CanFocusWindow(HWND window) {
    if (!IsWindowVisible(window)) return false;
    // Climbs through parents only while the window is a child, so it stops at the top-level
    // window.
    for (HWND w = window; w; w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
        if (!IsWindowEnabled(w)) return false;
    return true;
}

TControl::~TControl() {
    if (FHandle) {
        // The binding goes first, so messages sent during destruction find no object.
        RemovePropW(FHandle, kControlProperty);
        DestroyWindow(FHandle);
    }
}

TControl* TControl::FromHandle(HWND window) {
    return window ? static_cast<TControl*>(GetPropW(window, kControlProperty)) : nullptr;
}

void TControl::CreateWindowHandle(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                                  const TBounds& b, TAlign align, const std::wstring& text) {
    FAlign = align;
    // `this` is the creation parameter that TContainer::WindowProc binds at WM_NCCREATE; windows
    // of system classes are bound only by the AttachHandle below.
    HWND window = CreateWindowExW(exStyle, className, text.c_str(), style, ScaleByDpi(b.Left), ScaleByDpi(b.Top),
                                  ScaleByDpi(b.Width), ScaleByDpi(b.Height), parent, nullptr,
                                  GetModuleHandleW(nullptr), this);
    if (!window) RaiseLastOSError(std::wstring(L"CreateWindowEx ") + className);
    AttachHandle(window);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
    // The parent lays out at once, so an aligned control's given position does not stand.
    if (FAlign != alNone)
        if (auto* container = dynamic_cast<TContainer*>(FromHandle(parent))) container->AlignControls();
}

void TControl::AttachHandle(HWND window) {
    FHandle = window;
    SetPropW(window, kControlProperty, this);
}

void TControl::DetachHandle() {
    RemovePropW(FHandle, kControlProperty);
    FHandle = nullptr;
}

TBounds TControl::Bounds() const {
    RECT rect{};
    GetWindowRect(FHandle, &rect);
    // A child's screen rectangle is mapped, as two points, into its parent's client area; a
    // top-level window keeps screen coordinates.
    if (HWND parent = GetAncestor(FHandle, GA_PARENT); parent && (GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return {UnscaleByDpi(rect.left), UnscaleByDpi(rect.top), UnscaleByDpi(rect.right - rect.left),
            UnscaleByDpi(rect.bottom - rect.top)};
}

void TControl::SetBounds(const TBounds& b) {
    SetWindowPos(FHandle, nullptr, ScaleByDpi(b.Left), ScaleByDpi(b.Top), ScaleByDpi(b.Width), ScaleByDpi(b.Height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring TextOfWindow(HWND window) {
    // One more for the terminator; the result is cut to what was actually copied, which can be
    // less than the reported length.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring TControl::Text() const {
    return TextOfWindow(FHandle);
}

void TControl::SetText(const std::wstring& text) {
    SetWindowTextW(FHandle, text.c_str());
    // Not every system repaints an owner-drawn control when its text changes.
    InvalidateRect(FHandle, nullptr, TRUE);
}

bool TControl::Enabled() const {
    return IsWindowEnabled(FHandle) != FALSE;
}

void TControl::SetEnabled(bool enabled) {
    EnableWindow(FHandle, enabled);
}

void TControl::SetVisible(bool visible) {
    // SW_SHOWNA shows the window without activating it.
    ShowWindow(FHandle, visible ? SW_SHOWNA : SW_HIDE);
    // Hidden aligned controls give up their place.
    if (FAlign != alNone)
        if (TContainer* parent = ParentContainer()) parent->AlignControls();
}

TContainer* TControl::ParentContainer() const {
    return dynamic_cast<TContainer*>(FromHandle(GetParent(FHandle)));
}

HBRUSH TControl::ParentBackground(HDC dc) const {
    // Outside one of our containers, the system's button-face brush.
    if (TContainer* parent = ParentContainer()) return parent->ChildBackground(dc, FHandle);
    return GetSysColorBrush(COLOR_BTNFACE);
}

void TControl::SetFocus() {
    ::SetFocus(FHandle);
}

void TControl::Update() {
    UpdateWindow(FHandle);
}

void TControl::BringToFront() {
    SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
