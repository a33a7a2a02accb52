/*
 * Shows a long text in a modal, resizable window: a read-only memo fills the client area above a
 * bottom panel whose only control is an "Ok" button. ShowMemo builds the form on the stack and
 * shows it modally, and the form is destroyed once that call returns. The panel's resize handler
 * keeps the button at its right edge.
 */
#include "util/MessageMemo.h"

#include "gui/Button.h"
#include "gui/Form.h"
#include "gui/Memo.h"
#include "gui/Panel.h"

namespace {

// Geometry in pixels at 96 DPI.
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 400;
constexpr int kPanelHeight = 41;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonMargin = 8;

TFormParams MemoFormParams(const std::wstring& caption) {
    TFormParams params;
    params.Caption = caption;
    params.ClientWidth = kClientWidth;
    params.ClientHeight = kClientHeight;
    params.Border = fbSizeable;
    // The window that is active when the memo is built becomes its owner.
    params.Owner = GetActiveWindow();
    return params;
}

TControlParams PanelParams() {
    TControlParams params;
    params.Bounds.Height = kPanelHeight;
    params.Align = alBottom;
    return params;
}

TMemoParams MemoParams(const std::wstring& text) {
    TMemoParams params;
    params.Align = alClient;
    params.Text = text;
    params.ReadOnly = true;
    return params;
}

TButtonParams OkParams() {
    TButtonParams params;
    params.Bounds = {0, kButtonMargin, kButtonWidth, kButtonHeight};
    params.Caption = L"Ok";
    params.ModalResult = mrOk;
    return params;
}

// The members are built in the order they are declared, so FPanel exists before FOk is placed on
// it; moving FOk above FPanel would hand the button an unbuilt parent.
class TfrmMessageMemo : public TForm {
public:
    TfrmMessageMemo(const std::wstring& caption, const std::wstring& text)
        : TForm(MemoFormParams(caption)), FPanel(*this, PanelParams()), FMemo(*this, MemoParams(text)),
          FOk(FPanel, OkParams()) {
        FPanel.OnResize = [this] { KeepOkAtRight(); };
        KeepOkAtRight();
        SetDefaultButton(&FOk);
        // The OK button is both the default and the cancel button, so either way of closing
        // through a button gives mrOk.
        SetCancelButton(&FOk);
        SetActiveControl(&FMemo);
        CenterOnScreen();
    }

private:
    // With the 600-pixel client width the button's left edge is 600 - 75 - 8 = 517. The 41-pixel
    // panel leaves 8 pixels above and below the 25-pixel button.
    void KeepOkAtRight() {
        FOk.SetBounds({FPanel.Bounds().Width - kButtonWidth - kButtonMargin, kButtonMargin, kButtonWidth,
                       kButtonHeight});
    }

    TPanel FPanel;
    TMemo FMemo;
    TButton FOk;
};

}  // namespace

void ShowMemo(const std::wstring& caption, const std::wstring& text) {
    TfrmMessageMemo(caption, text).ShowModal();
}
