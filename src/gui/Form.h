// A top-level window that holds controls and can be shown modally: its own message loop,
// the other windows of the thread disabled meanwhile, keys previewed before its controls
// get them, Escape and the close box routed to one cancel handler, Enter to the default button.
#pragma once

#include "gui/Container.h"
#include "gui/ModalResult.h"

class TButton;

// fbToolWindow: a small caption without buttons, for windows the user does not close.
enum TFormBorder { fbDialog, fbSizeable, fbToolWindow };

struct TFormParams {
    std::wstring Caption;
    int ClientWidth = 0;   // 96-DPI pixels
    int ClientHeight = 0;
    TFormBorder Border = fbDialog;
    HWND Owner = nullptr;  // stays below the form
};

class TForm : public TContainer {
public:
    explicit TForm(const TFormParams& params);

    // Shows the form and runs a message loop until a modal result is set; then hides the form.
    int ShowModal();
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int result) { FModalResult = result; }

    void SetClientSize(int width, int height);  // 96-DPI pixels
    void CenterOnScreen();
    // The control that has the focus when the form is shown; by default the first tab stop.
    void SetActiveControl(TControl* control) { FActiveControl = control; }
    // The button Enter presses when the focus is not on a button.
    void SetDefaultButton(TButton* button);
    // The button that Escape and the close box press.
    void SetCancelButton(TButton* button) { FCancelButton = button; }
    TButton* CancelButton() const { return FCancelButton; }

    // Keys reach the form before the focused control (Escape, Enter).
    bool KeyDown(WORD key, TShiftState shift) override;

protected:
    // Escape or the close box: presses the cancel button, or ends with mrCancel without one.
    virtual void CancelRequested();
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FocusActiveControl();

    int FModalResult = mrNone;
    TControl* FActiveControl = nullptr;
    TButton* FDefaultButton = nullptr;
    TButton* FCancelButton = nullptr;
};

// What a message loop calls before translating and dispatching a message: key preview by the
// message's form and then its focused control, and Tab navigation between controls.
// Returns true when the message has been handled.
bool PreTranslateMessage(MSG& msg);
