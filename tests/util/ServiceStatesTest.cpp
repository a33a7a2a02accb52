// Service states of services that Wine runs: the state queries and the two check modes.
#include <gtest/gtest.h>
#include <windows.h>

#include "util/Exceptions.h"
#include "util/Services.h"
#include "util/UniqueHandle.h"

namespace {

// Wine starts RpcSs on demand and may not have started it yet when a test program begins: the
// tests start it themselves, as the system would on first use.
void EnsureRpcSsRuns() {
    const TUniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    ASSERT_TRUE(manager);
    const TUniqueServiceHandle service(OpenServiceW(manager.Get(), L"RpcSs", SERVICE_START | SERVICE_QUERY_STATUS));
    ASSERT_TRUE(service);
    if (!StartServiceW(service.Get(), 0, nullptr)) ASSERT_EQ(GetLastError(), DWORD{ERROR_SERVICE_ALREADY_RUNNING});
    SERVICE_STATUS status{};
    for (int i = 0; i < 100 && QueryServiceStatus(service.Get(), &status) && status.dwCurrentState != SERVICE_RUNNING; ++i)
        Sleep(50);
    ASSERT_EQ(status.dwCurrentState, DWORD{SERVICE_RUNNING});
}

TEST(ServiceTest, StateOfRunningStoppedAndMissingServices) {
    EnsureRpcSsRuns();
    EXPECT_TRUE(ServiceExists(L"RpcSs"));
    EXPECT_EQ(GetServiceState(L"RpcSs"), static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_TRUE(IsServiceRunning(L"rpcss"));

    EXPECT_TRUE(ServiceExists(L"BITS"));  // a demand-start service that nothing here starts
    EXPECT_EQ(GetServiceState(L"BITS"), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_FALSE(IsServiceRunning(L"BITS"));

    EXPECT_FALSE(ServiceExists(L"NorvikNoSuchService"));
    EXPECT_EQ(GetServiceState(L"NorvikNoSuchService"), 0u);
    EXPECT_FALSE(IsServiceRunning(L"NorvikNoSuchService"));
}

// Spooler is a demand-start service that nothing here starts.
TEST(CheckServiceState, ModesAnswerForRunningAndStoppedServices) {
    EnsureRpcSsRuns();
    const struct {
        const wchar_t* Service;
        int Mode;
        bool Expected;
    } cases[] = {
        {L"RpcSs", ServiceRunningOrPaused, true},
        {L"RpcSs", ServiceStoppedOrPaused, false},
        {L"Spooler", ServiceRunningOrPaused, false},
        {L"Spooler", ServiceStoppedOrPaused, true},
    };
    for (const auto& c : cases) {
        DWORD errorCode = 12345;
        EXPECT_EQ(CheckServiceState(c.Service, c.Mode, &errorCode), c.Expected) << c.Service << " " << c.Mode;
        EXPECT_EQ(errorCode, 12345u) << "changed on success";
    }
}

TEST(CheckServiceState, MissingServiceAnswersFalseWithTheErrorCode) {
    DWORD errorCode = 0;
    EXPECT_FALSE(CheckServiceState(L"NorvikNoSuchService", ServiceRunningOrPaused, &errorCode));
    EXPECT_EQ(errorCode, static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
    EXPECT_FALSE(CheckServiceState(L"NorvikNoSuchService", ServiceStoppedOrPaused));
}

TEST(CheckServiceState, OtherModeIsADeveloperError) {
    try {
        CheckServiceState(L"RpcSs", 4);
        FAIL() << "no exception";
    } catch (const EAssertionFailed& error) {
        EXPECT_EQ(error.Message(), L"Разработнику: данный режим проверки для сервиса не предусмотрен\r\n");
    }
}

}  // namespace
