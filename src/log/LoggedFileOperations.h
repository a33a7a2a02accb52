// File operations that log themselves into the run's XML log, and the log entry that
// describes an extracted archive.
#pragma once

// DeleteFile and CopyFile are macros of the Windows headers; every user of this unit sees the
// same names through them.
#include <windows.h>

#include <string>

#include "log/InstallLog.h"

class TZipReader;

// Each operation adds one timed "DebugFilesUtils" entry after it finished: its name, its
// argument and whether it succeeded.
class TDebugFilesUtils {
public:
    explicit TDebugFilesUtils(ILogable& log) : FLog(log) {}

    // Deletes the folder with its content through the shell (to the recycle bin where it can).
    bool DeleteFolder(const std::wstring& path);
    // Clears the read-only, hidden and system attributes first, so such files go too.
    bool DeleteFile(const std::wstring& fileName);
    // Removes an empty folder.
    bool RemoveDir(const std::wstring& dir);
    // The copy loses the read-only, hidden and system attributes of the original.
    bool CopyFile(const std::wstring& existing, const std::wstring& newName, bool failIfExists);
    // Removes the folder, then each parent in turn, until a removal fails: a folder left empty
    // by an uninstall takes its emptied parents with it.
    void RemoveDirUp(const std::wstring& dir);

private:
    bool Logged(const std::wstring& operation, const std::wstring& data, bool result);

    ILogable& FLog;
};

// The entry "ExtractInstallArchive" of an archive install: where to, from which archive, and
// which members.
class TUnzipLogNode : public TTimedNode {
public:
    TUnzipLogNode() : TTimedNode(L"ExtractInstallArchive", L"") {}
};

// Records the destination folder, the archive's path and its members in archive order.
void DescribeArchive(TUnzipLogNode& node, const TZipReader& archive, const std::wstring& destDir);
