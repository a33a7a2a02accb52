// HTML Help, the viewer of the setup's help file: the system's HtmlHelpW, loaded from the system
// folder on the first call. A test may put its own function in its place.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

using THtmlHelpFunction = std::function<HWND(HWND caller, const std::wstring& file, UINT command, DWORD_PTR data)>;

// Hands the command to HTML Help; an empty file stands for none (HH_CLOSE_ALL). Null when HTML
// Help is not there or opens no window.
HWND HtmlHelpCall(HWND caller, const std::wstring& file, UINT command, DWORD_PTR data);
// Puts the function in place of the system's HTML Help (none: the system's again).
void SetHtmlHelpFunction(THtmlHelpFunction function);
