// Shell folders and shortcuts: where the desktop and the start menu's programs lie, for the
// current user or for all users, shortcut (.lnk) files, and the shell's folder browser.
#pragma once

#include <windows.h>

#include <string>

// The file-system path of the shell folder with that CSIDL, without a trailing separator, created
// when missing; empty when the folder has no file-system path.
std::wstring GetSpecialFolder(int csidl);
// The user's desktop (currentUserOnly) or the common desktop.
std::wstring GetDesktopFolder(bool currentUserOnly);
// The start menu's programs folder of the user (currentUserOnly) or of all users.
std::wstring GetProgramsFolder(bool currentUserOnly);

// Writes a shortcut file at linkPath that starts target in target's folder, with target's first
// icon. Throws EOSError when the shell link cannot be created or saved.
void CreateShortcut(const std::wstring& linkPath, const std::wstring& target);

// The shell's folder browser, modal to owner, with the title above its tree and initialFolder
// selected when it exists. The chosen folder's path; empty when the user cancels or chooses
// something that is not a file-system folder.
std::wstring BrowseForFolder(HWND owner, const std::wstring& title, const std::wstring& initialFolder = {});
