// The entries of a ZIP archive as its central directory lists them, Zip64 records included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TZipArchiveFile;

struct TZipEntry {
    // As stored, with the archive's own separators: "docs/readme.txt", "docs/" for a folder.
    // Decoded from UTF-8 when the entry says so (flag bit 11) or carries Info-ZIP's Unicode Path
    // field for it; otherwise from UTF-8 when the bytes are valid UTF-8, else from the system's
    // OEM code page, as Windows' own ZIP tools write it.
    std::wstring Name;
    std::uint32_t Crc32 = 0;
    // Includes the 12-byte header of an encrypted entry.
    std::uint64_t CompressedSize = 0;
    std::uint64_t UncompressedSize = 0;
    std::uint16_t Method = 0;
    std::uint16_t Flags = 0;
    std::uint16_t DosTime = 0;
    std::uint16_t DosDate = 0;
    // From the start of the file: bytes in front of the archive (a self-extractor's stub) included.
    std::uint64_t LocalHeaderOffset = 0;

    bool IsEncrypted() const;
    bool IsFolder() const;
    // The stored folder with "\" separators and no trailing one; empty for an entry at the top.
    std::wstring FolderName() const;
    // The part after the last separator; empty for a folder.
    std::wstring FileName() const;
};

// Reads the central directory; throws EZipError when the file is not a readable ZIP archive.
// Bytes before the archive and after its end record are allowed, as other readers allow them.
std::vector<TZipEntry> ReadZipDirectory(const TZipArchiveFile& archive);
