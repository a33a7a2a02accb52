#include "util/Shell.h"

#include <windows.h>
#include <shlobj.h>

#include <memory>

#include "util/Exceptions.h"
#include "util/ComPtr.h"

namespace {

// The folder part of a path, up to and including the last separator.
std::wstring FolderWithSeparator(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// Selects the initial folder (the callback's data) once the folder browser is up.
int CALLBACK SelectInitialFolder(HWND browser, UINT message, LPARAM, LPARAM initialFolder) {
    if (message == BFFM_INITIALIZED && initialFolder) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, initialFolder);
    return 0;
}

}  // namespace

std::wstring GetSpecialFolder(int csidl) {
    // The shell creates a standard folder that is missing (a fresh profile), so that shortcuts
    // can be saved into it.
    wchar_t path[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

std::wstring GetDesktopFolder(bool currentUserOnly) {
    return GetSpecialFolder(currentUserOnly ? CSIDL_DESKTOP : CSIDL_COMMON_DESKTOPDIRECTORY);
}

std::wstring GetProgramsFolder(bool currentUserOnly) {
    return GetSpecialFolder(currentUserOnly ? CSIDL_PROGRAMS : CSIDL_COMMON_PROGRAMS);
}

void CreateShortcut(const std::wstring& linkPath, const std::wstring& target) {
    const std::wstring context = L"Ярлик \"" + linkPath + L"\"";
    TComPtr<IShellLinkW> link;
    CheckHResult(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(link.Put())),
                 context);
    CheckHResult(link->SetPath(target.c_str()), context);
    CheckHResult(link->SetDescription(L""), context);
    CheckHResult(link->SetArguments(L""), context);
    CheckHResult(link->SetWorkingDirectory(FolderWithSeparator(target).c_str()), context);
    // Readers of a shortcut treat every value but minimised or maximised as a normal window.
    CheckHResult(link->SetShowCmd(0), context);
    CheckHResult(link->SetIconLocation(target.c_str(), 0), context);
    TComPtr<IPersistFile> file = link.As<IPersistFile>(IID_IPersistFile);
    if (!file) RaiseOSError(static_cast<unsigned long>(E_NOINTERFACE), context);
    CheckHResult(file->Save(linkPath.c_str(), FALSE), context);
}

std::wstring BrowseForFolder(HWND owner, const std::wstring& title, const std::wstring& initialFolder) {
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = &SelectInitialFolder;
    browse.lParam = initialFolder.empty() ? 0 : reinterpret_cast<LPARAM>(initialFolder.c_str());
    const std::unique_ptr<ITEMIDLIST, decltype(&CoTaskMemFree)> chosen(SHBrowseForFolderW(&browse), &CoTaskMemFree);
    wchar_t path[MAX_PATH] = L"";
    if (!chosen || !SHGetPathFromIDListW(chosen.get(), path)) return {};
    return path;
}
