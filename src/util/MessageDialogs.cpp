/*
 * Shows message dialogs built from the program's own form classes. MessageDlg checks the kind and
 * the button set. It then either hands the normalized text to an installed sink or builds a
 * TfrmMessageDlg and runs it modally. The constructor sets the icon, makes one button per set bit
 * in kButtonKinds order, picks the cancel button, and sizes the form to fit the text and the
 * button row. Keys are matched against each button's hot key, and Ctrl+C or Ctrl+Insert copies the
 * message text.
 */
#include "util/MessageDialogs.h"

#include "util/Exceptions.h"
#include "gui/Application.h"
#include "gui/Button.h"
#include "gui/Form.h"
#include "gui/Image.h"
#include "gui/Label.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct TKindInfo {
    const wchar_t* Caption;  // nullptr: the application's title
    const wchar_t* Icon;     // nullptr: no picture, the text starts at the left margin
};

// The table is indexed by TMsgDlgType, so its order must follow the kinds from mtWarning to
// mtCustom. The last row, with no caption and no icon, serves mtCustom.
const std::array<TKindInfo, 5> kKinds{{
    {L"Увага", IDI_WARNING},
    {L"Помилка", IDI_ERROR},
    {L"Інформація", IDI_INFORMATION},
    {L"Підтвердження", IDI_QUESTION},
    {nullptr, nullptr},
}};

// The hot key is the key that carries the underlined Cyrillic letter on the Ukrainian layout,
// so it works whatever layout is active.
struct TButtonKind {
    const wchar_t* Caption;
    WORD HotKey;
    int ModalResult;
};

// Row i belongs to bit i of TMsgDlgButtons. Buttons appear in row order whatever order the caller
// combined them in, and MessageDlg rejects bits beyond these 13 rows.
constexpr std::array<TButtonKind, 13> kButtonKinds{{
    {L"Т&ак", 'F', mrYes},
    {L"Н&і", 'S', mrNo},
    {L"О&К", 'R', mrOk},
    {L"Від&міна", 'V', mrCancel},
    {L"П&рипинити", 'H', mrAbort},
    {L"П&овторити", 'J', mrRetry},
    {L"Про&пустити", 'G', mrIgnore},
    {L"В&сі", 'C', mrAll},
    {L"Ні &для всіх", 'L', mrNoToAll},
    {L"Так для &всіх", 'D', mrYesToAll},
    {L"Де&тальніше", 'N', mrOk},
    {L"За&крити", 'R', mrNo},
    {L"Допомо&га", 'U', mrNone},
}};

// Geometry in pixels at 96 DPI.
constexpr int kMargin = 12;
constexpr int kIconLeft = 16;
constexpr int kIconSize = 32;
constexpr int kTextTop = 16;
constexpr int kTextLeftBesideIcon = 56;
constexpr int kTextExtraWidth = 38;   // beyond the icon and the text
constexpr int kTextExtraHeight = 78;  // beyond the text: margins and the button row
constexpr int kButtonStep = 83;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonRowBottom = 36;  // from the client area's bottom to the buttons' top

// A very long line would make the dialog wider than the screen: wrap it instead.
int MaxTextWidth() {
    // The screen width is converted to 96-DPI units like the rest of the geometry; a width of 1920
    // lets text run to 1440 before wrapping.
    return UnscaleByDpi(GetSystemMetrics(SM_CXSCREEN)) * 3 / 4;
}

// Another program may hold the clipboard for a moment; it gets a short while to let it go.
bool OpenClipboardPatiently(HWND owner) {
    // It makes up to 20 attempts 10 ms apart, about 200 ms in all.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(10);
    }
    return false;
}

void CopyTextToClipboard(HWND owner, const std::wstring& text) {
    // The size includes the terminating null, which CF_UNICODETEXT text must carry.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return;
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    if (OpenClipboardPatiently(owner)) {
        EmptyClipboard();
        if (SetClipboardData(CF_UNICODETEXT, memory)) memory = nullptr;  // the clipboard owns it now
        CloseClipboard();
    }
    // Memory still held here means the clipboard could not be opened or refused the data.
    if (memory) {
        GlobalFree(memory);
        MessageBeep(MB_ICONERROR);  // another program holds the clipboard
    }
}

class TfrmMessageDlg : public TForm {
public:
    TfrmMessageDlg(const std::wstring& text, TMsgDlgType kind, TMsgDlgButtons buttons, const std::wstring& caption);

    bool KeyDown(WORD key, TShiftState shift) override;

protected:
    void CancelRequested() override;

private:
    // HotKey is a virtual-key code, copied from the button's kButtonKinds row and compared with
    // the key in KeyDown.
    struct TDialogButton {
        std::unique_ptr<TButton> Button;
        WORD HotKey;
    };

    void CreateButtons(TMsgDlgButtons buttons);
    void ChooseCancelButton();
    bool EscapeCloses() const;
    void Layout();

    const TMsgDlgType FKind;
    const std::wstring FText;
    TImage FImage;
    TLabel FLabel;
    std::vector<TDialogButton> FButtons;
};

TFormParams DialogParams(TMsgDlgType kind, const std::wstring& caption) {
    TFormParams params;
    params.Caption = !caption.empty()           ? caption
                     : kKinds[kind].Caption     ? std::wstring(kKinds[kind].Caption)
                                                : Application().Title();
    params.Owner = GetActiveWindow();
    return params;
}

TControlParams IconParams() {
    TControlParams params;
    params.Bounds = {kIconLeft, kTextTop, kIconSize, kIconSize};
    return params;
}

TLabelParams LabelParams(TMsgDlgType kind, const std::wstring& text) {
    TLabelParams params;
    // Width and height start at 0, because Layout sizes the label with FitToText.
    params.Bounds = {kKinds[kind].Icon ? kTextLeftBesideIcon : kMargin, kTextTop, 0, 0};
    params.Caption = text;
    return params;
}

// Members are built in declaration order, so FText is normalized before FLabel's parameters read
// it.
TfrmMessageDlg::TfrmMessageDlg(const std::wstring& text, TMsgDlgType kind, TMsgDlgButtons buttons,
                               const std::wstring& caption)
    : TForm(DialogParams(kind, caption)),
      FKind(kind),
      FText(NormalizeMessageText(text)),
      FImage(*this, IconParams()),
      FLabel(*this, LabelParams(kind, FText)) {
    if (kKinds[kind].Icon)
        FImage.SetSystemIcon(kKinds[kind].Icon);
    else
        ShowWindow(FImage.Handle(), SW_HIDE);
    CreateButtons(buttons);
    ChooseCancelButton();
    // When Escape cannot close the dialog, the Close item of the system menu is greyed to match.
    if (!EscapeCloses()) EnableMenuItem(GetSystemMenu(Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    // MessageDlg rejects an empty button set, so front() exists; the first button in row order
    // becomes the default and takes the focus.
    SetDefaultButton(FButtons.front().Button.get());
    SetActiveControl(FButtons.front().Button.get());
    Layout();
    CenterOnScreen();
}

void TfrmMessageDlg::CreateButtons(TMsgDlgButtons buttons) {
    for (std::size_t row = 0; row < kButtonKinds.size(); ++row) {
        // Bit row of the set selects row row of kButtonKinds.
        if (!(buttons & (1u << row))) continue;
        TButtonParams params;
        params.Caption = kButtonKinds[row].Caption;
        params.ModalResult = kButtonKinds[row].ModalResult;
        FButtons.push_back({std::make_unique<TButton>(*this, params), kButtonKinds[row].HotKey});
    }
}

// The first cancel button; otherwise the last "no" button; an OK button only when it is alone.
void TfrmMessageDlg::ChooseCancelButton() {
    // For Yes, No, Cancel the loop stops at Cancel; for Yes, No it settles on No; for OK alone it
    // falls back to OK; for OK with Help no cancel button is set.
    TButton* cancel = nullptr;
    for (const TDialogButton& b : FButtons) {
        if (b.Button->ModalResult() == mrCancel) {
            cancel = b.Button.get();
            break;
        }
        if (b.Button->ModalResult() == mrNo) cancel = b.Button.get();
    }
    if (!cancel && FButtons.size() == 1 && FButtons.front().Button->ModalResult() == mrOk)
        cancel = FButtons.front().Button.get();
    SetCancelButton(cancel);
}

// Without a cancel button, only a custom message or a single button may be closed.
bool TfrmMessageDlg::EscapeCloses() const {
    // For example, OK with Help has no cancel button and two buttons, so it can close only when
    // its kind is mtCustom.
    return CancelButton() || FKind == mtCustom || FButtons.size() == 1;
}

void TfrmMessageDlg::Layout() {
    FLabel.FitToText(MaxTextWidth());
    const TBounds text = FLabel.Bounds();
    const int count = static_cast<int>(FButtons.size());
    const int iconWidth = kKinds[FKind].Icon ? kIconSize : 0;
    const int needed = iconWidth + text.Width + kTextExtraWidth;
    // Three buttons need 3 * 83 + 4 = 253. A 200-pixel text beside an icon needs 32 + 200 + 38 =
    // 270, which is more than 265, so the client is 270 wide.
    const int buttonRow = count * kButtonStep + 4;
    const bool textIsWider = buttonRow + kMargin < needed;
    const int clientWidth = textIsWider ? needed : buttonRow + kMargin;
    const int clientHeight = text.Height + kTextExtraHeight;
    // In that example the row starts at (270 - 166 - 75) / 2 = 14, centred. Otherwise the buttons
    // start at the margin and the row sets the width.
    int left = textIsWider ? (clientWidth - (count - 1) * kButtonStep - kButtonWidth) / 2 : kMargin;
    for (const TDialogButton& b : FButtons) {
        b.Button->SetBounds({left, clientHeight - kButtonRowBottom, kButtonWidth, kButtonHeight});
        left += kButtonStep;
    }
    SetClientSize(clientWidth, clientHeight);
}

bool TfrmMessageDlg::KeyDown(WORD key, TShiftState shift) {
    // The shift state must be exactly ssCtrl, so Ctrl+Shift+C does not copy.
    if (shift == ssCtrl && (key == 'C' || key == VK_INSERT)) {
        CopyTextToClipboard(Handle(), FText);
        return true;
    }
    // Only Ctrl is excluded, so a hot key with Shift or Alt held still presses its button;
    // unmatched keys go on to TForm::KeyDown.
    if (!(shift & ssCtrl)) {
        const auto match = std::find_if(FButtons.begin(), FButtons.end(),
                                        [key](const TDialogButton& b) { return b.HotKey == key; });
        if (match != FButtons.end()) {
            match->Button->Click();
            return true;
        }
    }
    return TForm::KeyDown(key, shift);
}

void TfrmMessageDlg::CancelRequested() {
    // Requests are dropped unless EscapeCloses, so such a dialog stays open until a button is
    // pressed.
    if (EscapeCloses()) TForm::CancelRequested();
}

bool IsBlankOrFinalMark(wchar_t c) {
    // Control characters, blanks and the marks . ! ? all count, so the whole trailing run of them
    // is replaced.
    return c <= L' ' || c == L'.' || c == L'!' || c == L'?';
}

}  // namespace

std::wstring NormalizeMessageText(const std::wstring& text) {
    std::size_t end = text.size();
    bool question = false;
    // "Delete it?!  " becomes "Delete it?", "Done" becomes "Done.", and an empty text becomes ".".
    while (end > 0 && IsBlankOrFinalMark(text[end - 1])) {
        question = question || text[end - 1] == L'?';
        --end;
    }
    return text.substr(0, end) + (question ? L'?' : L'.');
}

namespace {

TMessageSink& MessageSink() {
    static TMessageSink sink;
    return sink;
}

}  // namespace

void SetMessageSink(TMessageSink sink) { MessageSink() = std::move(sink); }

int MessageDlg(const std::wstring& text, TMsgDlgType kind, TMsgDlgButtons buttons, const std::wstring& caption) {
    Assert(kind >= mtWarning && kind <= mtCustom, L"MessageDlg: unknown message kind");
    Assert(buttons != 0 && buttons < (1u << kButtonKinds.size()), L"MessageDlg: invalid button set");
    // With a sink installed, no window is created, the caption is not passed on, and the sink's
    // return value is the result.
    if (MessageSink()) return MessageSink()(NormalizeMessageText(text), kind, buttons);
    TfrmMessageDlg dialog(text, kind, buttons, caption);
    // The dialog's modal result is returned, which is the ModalResult of the button that closed
    // it.
    return dialog.ShowModal();
}

void ShowInfo(const std::wstring& text) {
    // mtCustom shows no icon and takes the application's title unless a caption is given.
    MessageDlg(text, mtCustom, mbOKOnly);
}

TPromptAnswer TMessageDialogPrompt::AskYesNoCancel(const std::wstring& text) {
    // Any result other than mrYes or mrNo counts as Cancel.
    switch (MessageDlg(text, mtConfirmation, mbYesNoCancel)) {
        case mrYes: return TPromptAnswer::Yes;
        case mrNo: return TPromptAnswer::No;
        default: return TPromptAnswer::Cancel;
    }
}
