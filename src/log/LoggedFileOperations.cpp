/*
 * Runs file-system calls and records each result as a log entry through the given ILogable. A
 * refused deletion or a finished copy also clears the read-only, hidden and system attributes.
 * DescribeArchive fills an archive's entry.
 */
#include "log/LoggedFileOperations.h"

#include "zip/ZipReader.h"
#include "util/FileSystem.h"

namespace {

constexpr DWORD ProtectingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

void ClearProtectingAttributes(const std::wstring& fileName) {
    const DWORD attributes = GetFileAttributesW(fileName.c_str());
    // A missing file, or one with none of the three set, is left alone; any other attributes stay
    // set.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & ProtectingAttributes))
        SetFileAttributesW(fileName.c_str(), attributes & ~ProtectingAttributes);
}

}  // namespace

// The operation is both the entry's value and its Operation child; AddLogNode writes the log file,
// and the result passes through for the caller to return.
bool TDebugFilesUtils::Logged(const std::wstring& operation, const std::wstring& data, bool result) {
    auto node = std::make_unique<TTimedNode>(L"DebugFilesUtils", operation);
    node->Add(std::make_unique<TNodeList>(L"Operation", operation));
    node->Add(std::make_unique<TNodeList>(L"Data", data));
    node->Add(std::make_unique<TNodeList>(L"Result", result ? L"True" : L"False"));
    FLog.AddLogNode(std::move(node));
    return result;
}

bool TDebugFilesUtils::DeleteFolder(const std::wstring& path) {
    return Logged(L"DeleteFolder", path, DeleteFolderTree(path));
}

bool TDebugFilesUtils::DeleteFile(const std::wstring& fileName) {
    // Only a refused deletion looks at the attributes: most files have none that protect them.
    bool deleted = ::DeleteFileW(fileName.c_str());
    if (!deleted && GetLastError() == ERROR_ACCESS_DENIED) {
        ClearProtectingAttributes(fileName);
        deleted = ::DeleteFileW(fileName.c_str());
    }
    return Logged(L"DeleteFile", fileName, deleted);
}

bool TDebugFilesUtils::RemoveDir(const std::wstring& dir) {
    return Logged(L"RemoveDir", dir, RemoveDirectoryW(dir.c_str()));
}

bool TDebugFilesUtils::CopyFile(const std::wstring& existing, const std::wstring& newName, bool failIfExists) {
    const bool copied = ::CopyFileW(existing.c_str(), newName.c_str(), failIfExists);
    if (copied) ClearProtectingAttributes(newName);
    return Logged(L"CopyFile", existing + L"To " + newName, copied);
}

void TDebugFilesUtils::RemoveDirUp(const std::wstring& dir) {
    // The removal of a drive's root fails, so the climb always ends.
    for (std::wstring level = dir; RemoveDir(level);) level = IncludeTrailingBackslash(level) + L"..\\";
}

void DescribeArchive(TUnzipLogNode& node, const TZipReader& archive, const std::wstring& destDir) {
    node.Add(std::make_unique<TNodeList>(L"DestDir", destDir));
    node.Add(std::make_unique<TNodeList>(L"ZipName", archive.ArchivePath()));
    TNodeList& files = node.Add(std::make_unique<TNodeList>(L"Files", L""));
    // Add here only marks the tree changed and writes no file; Files gets one VALUE child per
    // member, in archive order.
    for (const TZipEntry& entry : archive.Entries()) files.AddValue(entry.Name);
}
