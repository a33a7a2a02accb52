// Facts about the running program and the machine that the setup's parts share.
#pragma once

#include <string>

// The folder of the running program, with a trailing separator.
std::wstring GetSetupDir();
// Folder part of a path, without the trailing separator.
std::wstring ExtractFileDir(const std::wstring& path);
// The path with exactly one trailing separator.
std::wstring IncludeTrailingBackslash(const std::wstring& path);
// The short (8.3) form of an existing path; the path itself when the system gives none.
std::wstring ShortPathOf(const std::wstring& path);
// Creates the folder and every missing parent; false when it cannot be created.
bool ForceDirectories(const std::wstring& path);
// Handles the window messages waiting in this thread's queue.
void ProcessMessages();
