// What a lower layer may tell or ask the user. The layer that owns the windows answers, so that
// configuration, records and the core never open a window themselves.
#pragma once

#include <string>

enum class TPromptAnswer { Yes, No, Cancel };

class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    virtual void ReportError(const std::wstring& text) = 0;
    virtual void Warn(const std::wstring& text) = 0;
    // A notice with OK under the information caption.
    virtual void Inform(const std::wstring& text) = 0;
    // A question with Yes and No under a warning; true for Yes.
    virtual bool ConfirmWarning(const std::wstring& text) = 0;
    // A question with Yes, No and Cancel under a confirmation; Cancel also when the box is closed
    // otherwise.
    virtual TPromptAnswer AskYesNoCancel(const std::wstring& text) = 0;
};
