// Writes ZIP archives: stored or deflated entries, each optionally under the traditional PKWARE
// (ZIP 2.0) encryption, with the names, extra fields and times the caller gives. A large entry may
// be written as one block repeated, so that the writer never holds it whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "util/UniqueHandle.h"

struct TZipWriterEntry {
    std::string Name{};  // the stored name, as bytes
    std::string Content{};
    std::uint64_t Repeat = 1;  // the entry's data is Content repeated this many times
    std::uint16_t Method = 8;  // 8 deflates; any other method stores Content under that number
    std::string Password{};    // bytes in the reader's code page; empty: not encrypted
    bool DataDescriptor = false;
    bool Utf8Name = false;
    std::uint16_t VersionMadeBy = 20;  // high byte the host system: 0 MS-DOS, 3 Unix
    std::string Extra{};               // extra fields of both headers, as stored
    std::uint16_t DosDate = 0x4E6F;    // 2019-03-15
    std::uint16_t DosTime = 0x528F;    // 10:20:30
};

class TZipWriter {
public:
    // Creates the archive file, replacing one that is there; EZipError when it cannot.
    explicit TZipWriter(std::wstring path);
    // An archive that was not finished is deleted.
    virtual ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // Writes the entry's headers and data; EZipError when the file cannot be written or the entry
    // would need Zip64 records, which this writer does not write.
    void Add(const TZipWriterEntry& entry);
    void SetComment(std::string comment) { FComment = std::move(comment); }
    // Writes the central directory and closes the archive.
    void Finish();

protected:
    // The entry's deflated data, and the CRC-32 its headers carry.
    virtual std::string Deflated(const TZipWriterEntry& entry) const;
    virtual std::uint32_t HeaderCrc(const TZipWriterEntry& entry) const;

private:
    void Write(const std::string& bytes);

    const std::wstring FPath;
    TUniqueFile FFile;
    std::uint64_t FOffset = 0;
    std::uint32_t FRandom;
    std::size_t FCount = 0;
    std::string FDirectory, FComment;
};

// The CRC-32 of Content repeated Repeat times.
std::uint32_t ZipEntryCrc(const TZipWriterEntry& entry);
