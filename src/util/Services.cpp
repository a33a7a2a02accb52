/*
 * Answers questions about Windows services by opening the service control manager and then the
 * named service, each with only the rights its query needs. Both handles are TUniqueServiceHandle,
 * so they close on every return path. GetServiceState raises only when the manager cannot be
 * opened and IsServiceRunning builds on it, while CheckServiceState never raises for system
 * failures and reports them through errorCode instead.
 */
#include "util/Services.h"

#include "util/Exceptions.h"
#include "util/UniqueHandle.h"

DWORD GetServiceState(const std::wstring& name) {
    const TUniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) RaiseLastOSError();
    const TUniqueServiceHandle service(OpenServiceW(manager.Get(), name.c_str(), SERVICE_QUERY_STATUS));
    SERVICE_STATUS status{};
    // The zero-initialised status makes an unreachable service yield 0, which is none of the
    // SERVICE_* state values, since those start at SERVICE_STOPPED = 1.
    return service && QueryServiceStatus(service.Get(), &status) ? status.dwCurrentState : 0;
}

bool IsServiceRunning(const std::wstring& name) { return GetServiceState(name) == SERVICE_RUNNING; }

bool ServiceExists(const std::wstring& name) {
    const TUniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    return manager && TUniqueServiceHandle(OpenServiceW(manager.Get(), name.c_str(), SERVICE_QUERY_STATUS));
}

bool CheckServiceState(const std::wstring& name, int mode, DWORD* errorCode) {
    if (mode != ServiceStoppedOrPaused && mode != ServiceRunningOrPaused)
        throw EAssertionFailed(L"Разработнику: данный режим проверки для сервиса не предусмотрен\r\n");
    // return failed() runs before the handles' destructors, so GetLastError still holds the
    // failing call's code and not one left by CloseServiceHandle.
    const auto failed = [errorCode] {
        if (errorCode) *errorCode = GetLastError();
        return false;
    };
    const TUniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, GENERIC_READ));
    if (!manager) return failed();
    const TUniqueServiceHandle service(OpenServiceW(manager.Get(), name.c_str(), SERVICE_QUERY_STATUS));
    if (!service) return failed();
    SERVICE_STATUS status;
    if (!QueryServiceStatus(service.Get(), &status)) return failed();
    // A paused service satisfies either mode; with ServiceStoppedOrPaused, a running service gives
    // false.
    if (status.dwCurrentState == SERVICE_PAUSED) return true;
    return status.dwCurrentState == (mode == ServiceStoppedOrPaused ? SERVICE_STOPPED : SERVICE_RUNNING);
}
