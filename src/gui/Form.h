// A top-level window that holds controls and can be shown modally: its own message loop,
// the other windows of the thread disabled meanwhile, keys previewed before its controls
// get them, Escape and the close box routed to one cancel handler, Enter to the focused or the
// default button, and the focus kept on a control the user can reach.
#pragma once

#include <deque>
#include <functional>

#include "gui/Container.h"
#include "gui/ModalResult.h"

class TButton;

// fbToolWindow: a small caption without buttons, for windows the user does not close.
enum TFormBorder { fbDialog, fbSizeable, fbToolWindow };

struct TFormParams {
    std::wstring Caption{};
    int ClientWidth = 0;   // 96-DPI pixels
    int ClientHeight = 0;
    TFormBorder Border = fbDialog;
    HWND Owner = nullptr;  // stays below the form
};

class TForm : public TContainer {
public:
    explicit TForm(const TFormParams& params);

    // Shows and activates the form and paints it at once.
    void Show();
    // Shows the form and runs a message loop until a modal result is set; then hides the form.
    int ShowModal();
    void SetModalResult(int result) { FModalResult = result; }

    // Runs work from the message loop, after the messages already waiting; not at all when the
    // form is gone by then. What work throws ends in the application's error box.
    void PostCall(std::function<void()> work);

    void SetClientSize(int width, int height);  // 96-DPI pixels
    void CenterOnScreen();
    // Centred over the other window (kept on the screen's work area).
    void CenterOnWindow(HWND window);
    // The control that gets the focus when the form is shown or activated; by default (and while
    // the user cannot reach it) the first tab stop, without one the form itself.
    void SetActiveControl(TControl* control) { FActiveControl = control; }
    // The button Enter presses when the focus is not on a button; nullptr: none.
    TButton* DefaultButton() const { return FDefaultButton; }
    void SetDefaultButton(TButton* button);
    // The button that Escape and the close box press.
    void SetCancelButton(TButton* button) { FCancelButton = button; }
    TButton* CancelButton() const { return FCancelButton; }

    // While the form is active: unless a control of the form that the user can reach has the
    // focus (a control that was hidden or disabled loses it), the focus goes where the form gives
    // it when activated (see SetActiveControl).
    void EnsureFocus();

    // Keys reach the form before the focused control (unless that control wants them): Escape;
    // Enter presses the focused button, or else the default button, when the user can reach it.
    bool KeyDown(WORD key, TShiftState shift) override;
    // Alt with a character: presses the first button the user can reach whose caption marks that
    // character as its hot key ("&Далі"). Characters are compared in either case by the system's
    // rules, so a Cyrillic hot key works wherever the keyboard gives its letter. Returns whether
    // a button was pressed.
    bool PressHotKey(wchar_t character);

protected:
    // Escape or the close box: presses the cancel button, or ends with mrCancel without one.
    virtual void CancelRequested();
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FocusActiveControl();
    bool PressWithEnter();

    std::deque<std::function<void()>> FPostedCalls;
    int FModalResult = mrNone;
    TControl* FActiveControl = nullptr;
    TButton* FDefaultButton = nullptr;
    TButton* FCancelButton = nullptr;
};

// What a message loop calls before translating and dispatching a message: key preview by the
// message's form and then its focused control, and the dialog keys (Tab, arrows, hot keys
// compared by character, so that they work in any keyboard layout). What a key handler throws
// ends in the application's error box. Returns true when the message has been handled.
bool PreTranslateMessage(MSG& msg);
// What a message loop does with each message: PreTranslateMessage, else translate and dispatch.
void DispatchWithPreview(MSG& msg);
