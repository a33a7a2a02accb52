// A service registered under a name of the test's choice for the life of the object, stopped and
// removed with it: the stand-in service (tests/fixtures/programs/service.cpp) unless the test
// gives another command line. One that will not stop has its process ended.
#pragma once

#include <windows.h>

#include <string>

#include "util/UniqueHandle.h"

class TRegisteredService {
public:
    explicit TRegisteredService(const std::wstring& name, const std::wstring& commandLine = L"");
    ~TRegisteredService();
    TRegisteredService(const TRegisteredService&) = delete;
    TRegisteredService& operator=(const TRegisteredService&) = delete;

    void Start();
    // Sends the control and waits until the service reports the state.
    bool Control(DWORD control, DWORD state);
    // Whether someone else has deleted the service; it goes with the last open handle, this
    // object's among them. Asking deletes it when no one has.
    bool WasDeleted();
    // Ends the service's process, as a restart of Windows would; false when it had none or it
    // would not end. (Wine's service manager goes on calling such a service running.)
    bool EndProcess();

private:
    bool WaitForState(DWORD state);

    TUniqueServiceHandle FManager;
    TUniqueServiceHandle FService;
};

// Stops and deletes a service that a program of the test may have registered, when it is there.
void RemoveServiceIfPresent(const std::wstring& name);
