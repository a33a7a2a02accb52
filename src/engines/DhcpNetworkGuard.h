// A network adapter configured through DHCP makes a silent Oracle install fail or hang: the
// user may have the network switched off (through the device console of the medium) while the
// server is installed, and it is switched on again in every case afterwards.
#pragma once

#include <functional>
#include <string>

#include "util/UserPrompt.h"

class TDhcpNetworkGuard {
public:
    // Runs a command line hidden with a progress target and a caption; returns its exit code.
    using TRunCommand = std::function<int(const std::wstring& cmdLine, int target, const std::wstring& caption)>;

    TDhcpNetworkGuard(std::wstring disableCommand, std::wstring enableCommand, TRunCommand run)
        : FDisableCommand(std::move(disableCommand)), FEnableCommand(std::move(enableCommand)), FRun(std::move(run)) {}
    // Switches the network on again when Check switched it off.
    ~TDhcpNetworkGuard();
    TDhcpNetworkGuard(const TDhcpNetworkGuard&) = delete;
    TDhcpNetworkGuard& operator=(const TDhcpNetworkGuard&) = delete;

    // Without DHCP, true. With it the user is asked: "Yes" switches the network off and goes on,
    // "No" goes on as it is, "Cancel" (or a box closed otherwise) gives false: the install stops.
    // The exit codes of the device console are not judged.
    bool Check(IUserPrompt& prompt);
    bool NetworkDisabled() const { return FDisabled; }
    // Switches the network on again, once, when Check switched it off.
    void EnableNetwork();

private:
    std::wstring FDisableCommand, FEnableCommand;
    TRunCommand FRun;
    bool FDisabled = false;
};
