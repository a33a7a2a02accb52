#include "gui/SaveDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "util/Exceptions.h"

namespace {

// The longest path the dialog may hand back, with room for the terminating zero.
constexpr size_t FileNameCapacity = 32768;

// "a|b|c|d" as the dialog wants it: each part ends in a zero, and the list in one more.
std::wstring FilterList(const std::wstring& filter) {
    if (filter.empty()) return {};
    std::wstring list = filter + L'\0';
    std::replace(list.begin(), list.end(), L'|', L'\0');
    return list;
}

}  // namespace

std::optional<std::wstring> PromptForSaveFileName(HWND owner, const TSaveDialogParams& params) {
    std::vector<wchar_t> fileName(FileNameCapacity, L'\0');
    std::copy_n(params.FileName.begin(), std::min(params.FileName.size(), FileNameCapacity - 1), fileName.begin());
    const std::wstring filter = FilterList(params.Filter);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = fileName.data();
    dialog.nMaxFile = static_cast<DWORD>(fileName.size());
    dialog.lpstrInitialDir = params.InitialDir.empty() ? nullptr : params.InitialDir.c_str();
    dialog.lpstrDefExt = params.DefaultExt.empty() ? nullptr : params.DefaultExt.c_str();
    // The program's current folder stays where it was.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (params.OverwritePrompt) dialog.Flags |= OFN_OVERWRITEPROMPT;
    if (params.PathMustExist) dialog.Flags |= OFN_PATHMUSTEXIST;

    if (GetSaveFileNameW(&dialog)) return std::wstring(fileName.data());
    if (const DWORD error = CommDlgExtendedError())
        throw EOSError(L"GetSaveFileName: помилка діалогу " + std::to_wstring(error), error);
    return std::nullopt;
}
