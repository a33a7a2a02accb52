// The system's save-file dialog: the user picks the file that something is saved to.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

struct TSaveDialogParams {
    std::wstring FileName{};    // proposed in the name field
    std::wstring InitialDir{};  // the folder the dialog opens in; empty: the system's choice
    std::wstring DefaultExt{};  // without the dot; added to a name typed without an extension
    // Pairs of description and pattern, all separated by "|": "XML File (*.xml)|*.xml".
    std::wstring Filter{};
    bool OverwritePrompt = true;  // asks before an existing file is replaced
    bool PathMustExist = true;    // refuses a name in a folder that does not exist
};

// Shows the dialog modal to owner; the chosen file's full path, or nothing when the user
// cancelled. Raises EOSError when the dialog cannot be shown.
std::optional<std::wstring> PromptForSaveFileName(HWND owner, const TSaveDialogParams& params);
