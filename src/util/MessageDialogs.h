// The program's own message dialog: Ukrainian captions and buttons, hot keys that work on
// any keyboard layout, a fixed cancel-button rule and normalised final punctuation.
#pragma once

#include "gui/ModalResult.h"
#include "util/UserPrompt.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

enum TMsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// A set of buttons: bit n selects button row n.
using TMsgDlgButtons = std::uint16_t;
enum TMsgDlgBtn : int {
    mbYes = 0, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbDetails, mbClose, mbHelp
};
constexpr TMsgDlgButtons Buttons(std::initializer_list<TMsgDlgBtn> list) {
    TMsgDlgButtons set = 0;
    for (TMsgDlgBtn b : list) set |= static_cast<TMsgDlgButtons>(1u << b);
    return set;
}
constexpr TMsgDlgButtons mbOKOnly = 1u << mbOK;
constexpr TMsgDlgButtons mbYesNo = (1u << mbYes) | (1u << mbNo);
constexpr TMsgDlgButtons mbYesNoCancel = mbYesNo | (1u << mbCancel);

// Shows the dialog modally and returns the modal result of the button pressed (see TModalResult).
// A non-empty caption replaces the kind's caption. The dialog copies its text to the clipboard
// on Ctrl+C or Ctrl+Insert.
int MessageDlg(const std::wstring& text, TMsgDlgType kind, TMsgDlgButtons buttons, const std::wstring& caption = {});

// Where the messages go instead of the dialog in a run that shows no window: the sink gets the
// text as the dialog would show it and answers with a modal result. An empty sink brings the
// dialog back.
using TMessageSink = std::function<int(const std::wstring& text, TMsgDlgType kind, TMsgDlgButtons buttons)>;
void SetMessageSink(TMessageSink sink);

// MessageDlg with kind custom and the OK button.
void ShowInfo(const std::wstring& text);

// The text as the dialog shows it: trailing ".", "!", "?" and blanks removed, then exactly one
// "?" (when a removed character was "?") or ".".
std::wstring NormalizeMessageText(const std::wstring& text);

// The user prompt through these dialogs: an error, a warning or a notice with OK, a warning
// question with Yes and No, a confirmation with Yes, No and Cancel.
class TMessageDialogPrompt : public IUserPrompt {
public:
    void ReportError(const std::wstring& text) override { MessageDlg(text, mtError, mbOKOnly); }
    void Warn(const std::wstring& text) override { MessageDlg(text, mtWarning, mbOKOnly); }
    void Inform(const std::wstring& text) override { MessageDlg(text, mtInformation, mbOKOnly); }
    bool ConfirmWarning(const std::wstring& text) override { return MessageDlg(text, mtWarning, mbYesNo) == mrYes; }
    TPromptAnswer AskYesNoCancel(const std::wstring& text) override;
};
