// System facts whose drives (free space and file system) are the test's; the rest is the system's.
#pragma once

#include <map>
#include <vector>
#include <string>

#include "util/FileSystem.h"
#include "util/SystemFacts.h"

class TDriveFacts : public ISystemFacts {
public:
    int TotalPhysicalMemoryMB() override { return GetTotalPhysicalMemoryMB(); }
    bool IsUserAdmin() override { return ::IsUserAdmin(); }
    bool IsWOW64() override { return ::IsWOW64(); }
    bool IsDHCPEnabled() override { return ::IsDHCPEnabled(); }
    // The free megabytes of the path's drive; none for a drive not named.
    std::uint64_t FreeDiskSpace(const std::wstring& path) override {
        Asked.push_back(path);
        const auto drive = FreeMB.find(ExtractFileDrive(path));
        return drive == FreeMB.end() ? 0 : drive->second << 20;
    }
    std::wstring FileSystemName(const std::wstring& root) override {
        const auto drive = FileSystems.find(root);
        return drive == FileSystems.end() ? OtherFileSystems : drive->second;
    }

    std::map<std::wstring, std::uint64_t> FreeMB;   // by drive: "D:"
    std::map<std::wstring, std::wstring> FileSystems;  // by root: "D:\"
    std::wstring OtherFileSystems;  // of the roots not named; empty: they cannot be queried
    std::vector<std::wstring> Asked;  // the paths whose free space was asked for, in order
};
