#include "zip/ArchiveFile.h"

#include <windows.h>

#include "zip/ZipErrors.h"

TZipArchiveFile::TZipArchiveFile(std::wstring path)
    : FPath(std::move(path)),
      FFile(CreateFileW(FPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {
    if (!FFile) throw ZipError::CannotOpenArchive(FPath, GetLastError());
    LARGE_INTEGER size;
    if (!GetFileSizeEx(FFile.Get(), &size)) throw ZipError::CannotReadArchive(FPath, GetLastError());
    FSize = static_cast<std::uint64_t>(size.QuadPart);
}

// A seek followed by a plain read: under Wine a read at an explicit OVERLAPPED offset costs a
// round trip to the server each time, which dominates archives of many small entries.
void TZipArchiveFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    if (offset > FSize || size > FSize - offset) throw ZipError::Truncated(FPath);
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(FFile.Get(), position, nullptr, FILE_BEGIN))
        throw ZipError::CannotReadArchive(FPath, GetLastError());
    auto* target = static_cast<char*>(buffer);
    while (size > 0) {
        DWORD done = 0;
        if (!ReadFile(FFile.Get(), target, static_cast<DWORD>(size), &done, nullptr))
            throw ZipError::CannotReadArchive(FPath, GetLastError());
        if (done == 0) throw ZipError::Truncated(FPath);
        target += done;
        size -= done;
    }
}
