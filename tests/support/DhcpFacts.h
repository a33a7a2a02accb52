// System facts that are the system's own but for DHCP, installed for the life of the object.
#pragma once

#include "util/SystemFacts.h"

class TDhcpFacts : public ISystemFacts {
public:
    explicit TDhcpFacts(bool dhcp) : FDhcp(dhcp) { SetSystemFacts(this); }
    ~TDhcpFacts() override { SetSystemFacts(nullptr); }
    TDhcpFacts(const TDhcpFacts&) = delete;
    TDhcpFacts& operator=(const TDhcpFacts&) = delete;

    int TotalPhysicalMemoryMB() override { return GetTotalPhysicalMemoryMB(); }
    bool IsUserAdmin() override { return ::IsUserAdmin(); }
    bool IsWOW64() override { return ::IsWOW64(); }
    bool IsDHCPEnabled() override { return FDhcp; }
    std::uint64_t FreeDiskSpace(const std::wstring&) override { return 0; }

private:
    bool FDhcp;
};
