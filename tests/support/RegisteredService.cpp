/*
 * Registers a demand-start, own-process service for a test through the service control manager,
 * and in the destructor stops it, ending its process if it will not stop, then deletes it. Every
 * wait for a service state polls through WaitFor, and a state not reached within its timeout
 * counts as failure. RemoveServiceIfPresent does the same stop-and-delete for a service known only
 * by name.
 */
#include "RegisteredService.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "WindowInspector.h"

TRegisteredService::TRegisteredService(const std::wstring& name, const std::wstring& commandLine) {
    FManager.Reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    const std::wstring binary =
        commandLine.empty() ? L"\"" + TestBinDir() + L"\\tests\\fixture_service.exe\"" : commandLine;
    FService.Reset(CreateServiceW(FManager.Get(), name.c_str(), (L"NORVIK test service " + name).c_str(), SERVICE_ALL_ACCESS,
                                  SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, binary.c_str(),
                                  nullptr, nullptr, nullptr, nullptr, nullptr));
    // A failed registration marks the test failed but does not stop it; the destructor then
    // returns early on the null handle.
    if (!FService) ADD_FAILURE() << "cannot register the service, error " << GetLastError();
}

TRegisteredService::~TRegisteredService() {
    if (!FService) return;
    // A stop that does not reach SERVICE_STOPPED in time leads to ending the process, and deletion
    // follows in either case.
    if (!Control(SERVICE_CONTROL_STOP, SERVICE_STOPPED)) EndProcess();
    DeleteService(FService.Get());
}

bool TRegisteredService::EndProcess() {
    SERVICE_STATUS_PROCESS status{};
    DWORD size = 0;
    // A process id of zero means the service has no running process, so there is nothing to end.
    if (!QueryServiceStatusEx(FService.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof(status),
                              &size) ||
        status.dwProcessId == 0)
        return false;
    const TUniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, status.dwProcessId));
    // Succeeds only if the process was opened, terminated, and seen to exit within 10 seconds.
    return process && TerminateProcess(process.Get(), 1) && WaitForSingleObject(process.Get(), 10000) == WAIT_OBJECT_0;
}

void TRegisteredService::Start() {
    // The return value is ignored; the expectation on the running state reports any failure.
    StartServiceW(FService.Get(), 0, nullptr);
    EXPECT_TRUE(WaitForState(SERVICE_RUNNING));
}

bool TRegisteredService::Control(DWORD control, DWORD state) {
    SERVICE_STATUS status{};
    // The result of ControlService is not checked; success is judged only by the state the service
    // reaches.
    ControlService(FService.Get(), control, &status);
    return WaitForState(state);
}

bool TRegisteredService::WasDeleted() {
    // Only "marked for delete" counts as already deleted. A successful DeleteService means this
    // call did the deleting, and the answer is false.
    return !DeleteService(FService.Get()) && GetLastError() == ERROR_SERVICE_MARKED_FOR_DELETE;
}

bool TRegisteredService::WaitForState(DWORD state) {
    return WaitFor([&] {
        SERVICE_STATUS status{};
        return QueryServiceStatus(FService.Get(), &status) && status.dwCurrentState == state;
    });
}

// Does nothing when the manager or the service cannot be opened; stop and delete results are not
// checked.
void RemoveServiceIfPresent(const std::wstring& name) {
    const TUniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    const TUniqueServiceHandle service(manager ? OpenServiceW(manager.Get(), name.c_str(), SERVICE_ALL_ACCESS) : nullptr);
    if (!service) return;
    SERVICE_STATUS status{};
    ControlService(service.Get(), SERVICE_CONTROL_STOP, &status);
    WaitFor([&] { return QueryServiceStatus(service.Get(), &status) && status.dwCurrentState == SERVICE_STOPPED; });
    DeleteService(service.Get());
}
