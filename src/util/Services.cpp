#include "util/Services.h"

#include <memory>
#include <type_traits>

#include "util/Exceptions.h"

namespace {

struct TServiceCloser {
    void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using TServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, TServiceCloser>;

}  // namespace

DWORD GetServiceState(const std::wstring& name) {
    const TServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) RaiseOSError(GetLastError());
    const TServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    SERVICE_STATUS status{};
    return service && QueryServiceStatus(service.get(), &status) ? status.dwCurrentState : 0;
}

bool IsServiceRunning(const std::wstring& name) { return GetServiceState(name) == SERVICE_RUNNING; }

bool ServiceExists(const std::wstring& name) {
    const TServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    return manager && TServiceHandle(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
}

bool CheckServiceState(const std::wstring& name, int mode, DWORD* errorCode) {
    if (mode != ServiceStoppedOrPaused && mode != ServiceRunningOrPaused)
        throw EAssertionFailed(L"Разработнику: данный режим проверки для сервиса не предусмотрен\r\n");
    const auto failed = [errorCode] {
        if (errorCode) *errorCode = GetLastError();
        return false;
    };
    const TServiceHandle manager(OpenSCManagerW(nullptr, nullptr, GENERIC_READ));
    if (!manager) return failed();
    const TServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    if (!service) return failed();
    SERVICE_STATUS status;
    if (!QueryServiceStatus(service.get(), &status)) return failed();
    if (status.dwCurrentState == SERVICE_PAUSED) return true;
    return status.dwCurrentState == (mode == ServiceStoppedOrPaused ? SERVICE_STOPPED : SERVICE_RUNNING);
}
