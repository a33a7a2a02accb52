/*
 * Sends help calls either to a function a test has installed or to HtmlHelpW from hhctrl.ocx,
 * which is looked up once.
 */
#include "util/HtmlHelp.h"

#include "util/SystemLibraries.h"

namespace {

HWND SystemHtmlHelp(HWND caller, const std::wstring& file, UINT command, DWORD_PTR data) {
    using THtmlHelpW = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    // The static is initialized on the first call only. If the library or the function is missing,
    // this and every later call return null.
    static const THtmlHelpW htmlHelp = LibraryFunction<THtmlHelpW>(LoadSystemLibrary(L"hhctrl.ocx"), "HtmlHelpW");
    return htmlHelp ? htmlHelp(caller, file.empty() ? nullptr : file.c_str(), command, data) : nullptr;
}

THtmlHelpFunction& InstalledFunction() {
    // Kept as a function-local static, so the slot exists on first use whatever the order of
    // static initialization.
    static THtmlHelpFunction function;
    return function;
}

}  // namespace

HWND HtmlHelpCall(HWND caller, const std::wstring& file, UINT command, DWORD_PTR data) {
    const THtmlHelpFunction& installed = InstalledFunction();
    return installed ? installed(caller, file, command, data) : SystemHtmlHelp(caller, file, command, data);
}

void SetHtmlHelpFunction(THtmlHelpFunction function) { InstalledFunction() = std::move(function); }
