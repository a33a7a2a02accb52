// The base of our controls: one object owns one window, takes its geometry in pixels at 96 DPI
// and scales it by the system DPI, uses the system message font, and gets back the
// notifications its parent receives about it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Position and size in pixels at 96 DPI, relative to the parent's client area.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Where a control sits when its parent lays out its children: along an edge, or in what is left.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The creation struct of a control that has no settings of its own. Every creation struct is a
// flat struct filled by field name and starts with these three fields:
// `TLabelParams{.Bounds = {24, 26, 505, 31}, .WordWrap = true}`.
struct TControlParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
};

// Modifier keys held with a key press.
enum TShiftKey : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

// The modifiers held as the calling thread's keyboard state records them.
TShiftState CurrentShiftState();

// The pixel density the pages' geometry is given in (Windows' USER_DEFAULT_SCREEN_DPI).
constexpr int DefaultScreenDpi = 96;
// 96-DPI pixels to screen pixels, and back (rounded up, so that nothing measured gets clipped).
int ScaleByDpi(int pixels);
int UnscaleByDpi(int pixels);

// The system message font, shared by every control for the life of the process.
HFONT MessageFont();

// Answers WM_PAINT for a window that paints its whole client area: `paint` draws into a bitmap of
// the client's size, which is then copied in one go, so that nothing flickers through.
void PaintBuffered(HWND window, const std::function<void(HDC dc, const RECT& client)>& paint);

// The position a vertical scroll bar's request (the wParam of WM_VSCROLL) asks for, in the
// window's own units: a line or a page from `position`, either end (`last`), or the thumb's place.
int VerticalScrollRequest(HWND window, WPARAM request, int position, int line, int page, int last);

// Whether the user can reach the window: it and every window it lies in are visible and enabled.
bool CanFocusWindow(HWND window);
// The window's text (a control's caption).
std::wstring TextOfWindow(HWND window);

class TContainer;

class TControl {
public:
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const { return FHandle; }
    // The object that owns the window, or nullptr for a window that is not ours.
    static TControl* FromHandle(HWND window);

    TBounds Bounds() const;
    void SetBounds(const TBounds& bounds);
    TAlign Align() const { return FAlign; }
    std::wstring Text() const;
    void SetText(const std::wstring& text);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    // Visible and enabled together with every window the control lies in: the user can reach it.
    bool CanFocus() const { return CanFocusWindow(FHandle); }
    void SetFocus();
    // Above its siblings.
    void BringToFront();
    // Paints what is waiting to be painted now, without waiting for the message loop.
    void Update();

    // A key pressed while this control has the focus and its form did not take it.
    // Returns true when the key has been handled.
    virtual bool KeyDown(WORD key, TShiftState shift) { return false; }
    // Keys that go to KeyDown before the form sees them, as an in-place editor takes Enter and
    // Escape while it has the focus.
    virtual bool WantsKey(WORD key) const { return false; }
    // Notifications the parent window reflects back to the control they are about.
    virtual void Command(WORD notifyCode) {}
    virtual LRESULT Notify(const NMHDR& header) { return 0; }
    // Colours for painting on dc; nullptr leaves the background to the parent.
    virtual HBRUSH ControlColor(HDC dc) { return nullptr; }
    // Owner-drawn controls paint themselves here.
    virtual void DrawItem(const DRAWITEMSTRUCT& item) {}
    // The mouse pointer over the control; nullptr keeps the window class's.
    virtual HCURSOR Cursor() const { return nullptr; }

protected:
    TControl() = default;
    // Creates the window from the creation struct's Bounds, Align and Visible, with the message
    // font; every control calls it once from its constructor. `style` leaves WS_VISIBLE to Visible.
    template <class TParams>
    void CreateHandle(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, const TParams& params,
                      const std::wstring& text) {
        CreateWindowHandle(className, params.Visible ? style | WS_VISIBLE : style, exStyle, parent, params.Bounds,
                           params.Align, text);
    }
    // Our own window classes bind the window during its creation and report its end.
    void AttachHandle(HWND window);
    void DetachHandle();
    // The container the control lies on, or nullptr when its parent is not ours.
    TContainer* ParentContainer() const;
    // The brush that fills the control's background so that it blends into its parent (a colour
    // or a texture aligned with the parent's), with dc's colours set to match.
    HBRUSH ParentBackground(HDC dc) const;

private:
    void CreateWindowHandle(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, const TBounds& bounds,
                            TAlign align, const std::wstring& text);

    HWND FHandle = nullptr;
    TAlign FAlign = alNone;
};

// The click event of a control the user presses like a button (push button, tool button, link).
// The user's press (the mouse, Space, Enter, a hot key) counts only while the user can reach the
// control; Click() from the program runs the event whatever the control's state.
class TClickable {
public:
    std::function<void()> OnClick;
    virtual void Click() {
        if (OnClick) OnClick();
    }

protected:
    ~TClickable() = default;
};
