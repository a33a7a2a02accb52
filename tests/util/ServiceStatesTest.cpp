// Service states of services that Wine runs: the state queries and the two check modes.
#include <gtest/gtest.h>
#include <windows.h>

#include "util/Exceptions.h"
#include "util/Services.h"

namespace {

// ---- Services

TEST(ServiceTest, StateOfRunningStoppedAndMissingServices) {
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

// ---- Services (Wine runs RpcSs and keeps Spooler stopped)

TEST(CheckServiceState, ModesAnswerForRunningAndStoppedServices) {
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
