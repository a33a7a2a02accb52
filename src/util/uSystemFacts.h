// Facts about the machine that the setup judges but a test cannot vary on its own: memory,
// Administrators membership, WOW64, DHCP. The default asks the system; tests install their own.
#pragma once

class ISystemFacts {
public:
    virtual ~ISystemFacts() = default;
    virtual int TotalPhysicalMemoryMB() = 0;
    virtual bool IsUserAdmin() = 0;
    virtual bool IsWOW64() = 0;
    virtual bool IsDHCPEnabled() = 0;
};

ISystemFacts& SystemFacts();
// Installs other facts (none: the system's again); the caller keeps ownership.
void SetSystemFacts(ISystemFacts* facts);
