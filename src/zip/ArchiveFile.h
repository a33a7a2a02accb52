// An archive file opened for reading at any offset; every failure names the archive. Reads move
// the file position, so one archive file serves one reader at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/UniqueHandle.h"

class TZipArchiveFile {
public:
    explicit TZipArchiveFile(std::wstring path);  // throws EZipError

    const std::wstring& Path() const { return FPath; }
    std::uint64_t Size() const { return FSize; }

    // Reads exactly size bytes at offset; bytes beyond the end of the file mean a truncated archive.
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;

private:
    std::wstring FPath;
    TUniqueFile FFile;
    std::uint64_t FSize = 0;
};
