/*
 * Answers ISystemFacts from the system through the uSetupUtils functions, except FreeDiskSpace,
 * which calls GetDiskFreeSpaceExW directly. SystemFacts() returns whichever object is installed,
 * the real one by default.
 */
#include "util/uSystemFacts.h"

#include "util/uSetupUtils.h"

namespace {

class TRealSystemFacts : public ISystemFacts {
public:
    int TotalPhysicalMemoryMB() override { return GetTotalPhysicalMemoryMB(); }
    bool IsUserAdmin() override { return ::IsUserAdmin(); }
    bool IsWOW64() override {
        static const bool wow64 = ::IsWOW64();  // cannot change while the program runs
        return wow64;
    }
    bool IsDHCPEnabled() override { return ::IsDHCPEnabled(); }
    std::uint64_t FreeDiskSpace(const std::wstring& path) override {
        ULARGE_INTEGER available;
        // Reports the bytes available to this user, which can be fewer than the disk's total free
        // bytes, and 0 on failure.
        return GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr) ? available.QuadPart : 0;
    }
};

TRealSystemFacts RealSystemFacts;
ISystemFacts* CurrentSystemFacts = &RealSystemFacts;

}  // namespace

ISystemFacts& SystemFacts() { return *CurrentSystemFacts; }
// A null argument reinstalls the real facts.
void SetSystemFacts(ISystemFacts* facts) { CurrentSystemFacts = facts ? facts : &RealSystemFacts; }
