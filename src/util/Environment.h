// System and user environment variables as the registry stores them, with the broadcast that
// tells running programs about a change.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The variable of this process's own environment; nothing when it is not set.
std::optional<std::wstring> ProcessEnvironmentVariable(const std::wstring& name);

// Where environment variables are stored.
inline constexpr wchar_t SystemEnvironmentKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr wchar_t UserEnvironmentKey[] = L"Environment";

// Writes the variable as an expandable string into the existing key and announces the change:
// 0, or -1 when the key cannot be opened. A failed write throws EOSError.
int WriteEnvValue(const std::wstring& name, const std::wstring& value, HKEY root, const std::wstring& key);
int SetSystemEnvVar(const std::wstring& name, const std::wstring& value);
// The stored value, references such as %SystemRoot% unexpanded; empty when absent.
std::wstring GetSystemEnvVar(const std::wstring& name);
// Deletes the variable from the existing key and announces the change: 1 when it was deleted,
// 0 when it was not there, -1 when the key cannot be opened.
int DeleteEnvValue(const std::wstring& name, HKEY root, const std::wstring& key);
int DeleteSystemEnvVar(const std::wstring& name);
int DeleteUserEnvVar(const std::wstring& name);
// Tells every top-level window that the environment changed (WM_SETTINGCHANGE "Environment"),
// skipping hung windows and waiting at most 5 s for each.
void BroadcastEnvironmentChange();
