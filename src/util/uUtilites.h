// Operating-system utilities of the installs: folder trees, system and user environment
// variables, the local address and free ports, disks, the temporary folder, service states and
// flat extraction of ZIP archives.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Deletes the folder with everything in it through the shell (to the recycle bin where it can);
// false when the folder does not exist or the shell reports a failure.
bool DeleteFolderTree(const std::wstring& path);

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

// The first address of the computer's host name in dotted form; empty when it cannot be found.
std::wstring GetLocalIPAddress();
std::wstring GetLocalComputerName();
// The first port from first to last on which a TCP connection to the local address is refused;
// -1 when every port accepts one, the range is empty or the local address is unknown.
int FindFreeTcpPort(int first, int last);

// Free bytes available to the caller on the volume of the path, shifted right by shift bits
// (20: megabytes); 0 when the path is empty or the volume cannot be queried.
std::uint64_t GetFreeDiskSpace(const std::wstring& path, int shift);
// The TEMP environment variable with or without its trailing separator.
std::wstring GetTempFolder(bool withSeparator);

// Modes of CheckServiceState.
inline constexpr int ServiceStoppedOrPaused = 16;
inline constexpr int ServiceRunningOrPaused = 32;
// Whether the service is in a state of the mode; false with the system error code in errorCode
// (when given) when the service manager, the service or its status cannot be reached. Any other
// mode is an EAssertionFailed.
bool CheckServiceState(const std::wstring& name, int mode, DWORD* errorCode = nullptr);

// Extracts every entry of the archive directly into destDir (stored folders are not re-created)
// and returns destDir + "\" + the bare name of every file entry. On failure the user is shown
// the reason in a warning and nothing is returned.
std::optional<std::vector<std::wstring>> UnzipFiles(const std::wstring& zipName, const std::wstring& password,
                                                    const std::wstring& destDir);
