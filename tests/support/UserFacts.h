// System facts that are the system's own but for the user's Administrators membership, installed
// for the life of the object.
#pragma once

#include "util/SystemFacts.h"

class TUserFacts : public ISystemFacts {
public:
    explicit TUserFacts(bool admin) : FAdmin(admin) { SetSystemFacts(this); }
    ~TUserFacts() override { SetSystemFacts(nullptr); }
    TUserFacts(const TUserFacts&) = delete;
    TUserFacts& operator=(const TUserFacts&) = delete;

    int TotalPhysicalMemoryMB() override { return GetTotalPhysicalMemoryMB(); }
    bool IsUserAdmin() override { return FAdmin; }
    bool IsWOW64() override { return ::IsWOW64(); }
    bool IsDHCPEnabled() override { return ::IsDHCPEnabled(); }
    std::uint64_t FreeDiskSpace(const std::wstring&) override { return 0; }

private:
    bool FAdmin;
};
