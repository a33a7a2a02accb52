// Windows services: state, existence and the two state checks of the server installs.
#pragma once

#include <windows.h>

#include <string>

// The current state of the service (SERVICE_STOPPED, SERVICE_RUNNING, ...); 0 when it cannot
// be opened or queried. Raises EOSError when the service manager cannot be opened.
DWORD GetServiceState(const std::wstring& name);
bool IsServiceRunning(const std::wstring& name);
// False also when the service manager cannot be opened.
bool ServiceExists(const std::wstring& name);

// Modes of CheckServiceState.
inline constexpr int ServiceStoppedOrPaused = 16;
inline constexpr int ServiceRunningOrPaused = 32;
// Whether the service is in a state of the mode; false with the system error code in errorCode
// (when given) when the service manager, the service or its status cannot be reached. Any other
// mode is an EAssertionFailed.
bool CheckServiceState(const std::wstring& name, int mode, DWORD* errorCode = nullptr);
