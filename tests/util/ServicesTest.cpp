// Service state, existence and the two check modes against a service the test registers,
// starts, pauses, stops and removes.
#include <gtest/gtest.h>

#include <windows.h>

#include "TempFolder.h"
#include "WindowInspector.h"
#include "util/Services.h"
#include "util/UniqueHandle.h"

namespace {

const wchar_t* const ServiceName = L"NorvikTestService";

// The stand-in service registered for the life of the object.
class TRegisteredService {
public:
    TRegisteredService() {
        FManager.Reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        const std::wstring binary = L"\"" + TestBinDir() + L"\\tests\\fixture_service.exe\"";
        FService.Reset(CreateServiceW(FManager.Get(), ServiceName, L"NORVIK test service", SERVICE_ALL_ACCESS,
                                      SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                      binary.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
        if (!FService) ADD_FAILURE() << "cannot register the service, error " << GetLastError();
    }
    ~TRegisteredService() {
        if (!FService) return;
        Control(SERVICE_CONTROL_STOP, SERVICE_STOPPED);
        DeleteService(FService.Get());
    }

    void Start() {
        StartServiceW(FService.Get(), 0, nullptr);
        EXPECT_TRUE(WaitForState(SERVICE_RUNNING));
    }
    // Sends the control and waits until the service reports the state.
    bool Control(DWORD control, DWORD state) {
        SERVICE_STATUS status{};
        ControlService(FService.Get(), control, &status);
        return WaitForState(state);
    }

private:
    bool WaitForState(DWORD state) {
        return WaitFor([&] {
            SERVICE_STATUS status{};
            return QueryServiceStatus(FService.Get(), &status) && status.dwCurrentState == state;
        });
    }

    TUniqueServiceHandle FManager;
    TUniqueServiceHandle FService;
};

// What every routine answers about the service now.
struct TAnswers {
    DWORD State;
    bool Exists, Running, StoppedOrPaused, RunningOrPaused;
    bool operator==(const TAnswers&) const = default;
};

TAnswers Ask() {
    return {GetServiceState(ServiceName), ServiceExists(ServiceName), IsServiceRunning(ServiceName),
            CheckServiceState(ServiceName, ServiceStoppedOrPaused), CheckServiceState(ServiceName, ServiceRunningOrPaused)};
}

void PrintTo(const TAnswers& a, std::ostream* out) {
    *out << "state " << a.State << (a.Exists ? " exists" : "") << (a.Running ? " running" : "")
         << (a.StoppedOrPaused ? " stopped-or-paused" : "") << (a.RunningOrPaused ? " running-or-paused" : "");
}

TEST(RegisteredService, AnswersFollowTheServiceThroughItsLife) {
    {
        TRegisteredService service;
        EXPECT_EQ(Ask(), (TAnswers{SERVICE_STOPPED, true, false, true, false}));
        service.Start();
        EXPECT_EQ(Ask(), (TAnswers{SERVICE_RUNNING, true, true, false, true}));
        ASSERT_TRUE(service.Control(SERVICE_CONTROL_PAUSE, SERVICE_PAUSED));
        EXPECT_EQ(Ask(), (TAnswers{SERVICE_PAUSED, true, false, true, true}));
        ASSERT_TRUE(service.Control(SERVICE_CONTROL_CONTINUE, SERVICE_RUNNING));
        ASSERT_TRUE(service.Control(SERVICE_CONTROL_STOP, SERVICE_STOPPED));
        EXPECT_EQ(Ask(), (TAnswers{SERVICE_STOPPED, true, false, true, false}));
    }
    EXPECT_TRUE(WaitFor([] { return !ServiceExists(ServiceName); })) << "the service is removed";
    EXPECT_EQ(Ask(), (TAnswers{0, false, false, false, false}));
}

}  // namespace
