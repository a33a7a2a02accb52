// Service state, existence and the two check modes against a service the test registers,
// starts, pauses, stops and removes.
#include <gtest/gtest.h>

#include <windows.h>

#include "RegisteredService.h"
#include "WindowInspector.h"
#include "util/Services.h"

namespace {

const wchar_t* const ServiceName = L"NorvikTestService";

// What every routine answers about the service now.
struct TAnswers {
    // The state is 0 for a service that does not exist.
    DWORD State;
    bool Exists, Running, StoppedOrPaused, RunningOrPaused;
    // The defaulted comparison lets one EXPECT_EQ check all five answers at once.
    bool operator==(const TAnswers&) const = default;
};

TAnswers Ask() {
    return {GetServiceState(ServiceName), ServiceExists(ServiceName), IsServiceRunning(ServiceName),
            CheckServiceState(ServiceName, ServiceStoppedOrPaused), CheckServiceState(ServiceName, ServiceRunningOrPaused)};
}

// Used by googletest to print the answers when a comparison fails.
void PrintTo(const TAnswers& a, std::ostream* out) {
    *out << "state " << a.State << (a.Exists ? " exists" : "") << (a.Running ? " running" : "")
         << (a.StoppedOrPaused ? " stopped-or-paused" : "") << (a.RunningOrPaused ? " running-or-paused" : "");
}

TEST(RegisteredService, AnswersFollowTheServiceThroughItsLife) {
    {
        TRegisteredService service(ServiceName);
        // A service that is registered but not started is stopped.
        EXPECT_EQ(Ask(), (TAnswers{SERVICE_STOPPED, true, false, true, false}));
        service.Start();
        EXPECT_EQ(Ask(), (TAnswers{SERVICE_RUNNING, true, true, false, true}));
        ASSERT_TRUE(service.Control(SERVICE_CONTROL_PAUSE, SERVICE_PAUSED));
        // Paused counts as both stopped-or-paused and running-or-paused, but not as running.
        EXPECT_EQ(Ask(), (TAnswers{SERVICE_PAUSED, true, false, true, true}));
        ASSERT_TRUE(service.Control(SERVICE_CONTROL_CONTINUE, SERVICE_RUNNING));
        ASSERT_TRUE(service.Control(SERVICE_CONTROL_STOP, SERVICE_STOPPED));
        EXPECT_EQ(Ask(), (TAnswers{SERVICE_STOPPED, true, false, true, false}));
    }
    // Removal can lag behind the end of the service object, so the test polls until the service is
    // gone.
    EXPECT_TRUE(WaitFor([] { return !ServiceExists(ServiceName); })) << "the service is removed";
    // A removed service gives state 0 and false for every question.
    EXPECT_EQ(Ask(), (TAnswers{0, false, false, false, false}));
}

}  // namespace
